#pragma once
// One drive beside the first, as the Advanced page's "Second force " edits
// it: its kind, its anchor and distance, its rest length or mass, and a
// measured curve as a table that takes a range pasted from a spreadsheet or
// a CSV file, with a plot of the curve (force against extension, both
// branches, and the energy it stores; or torque against the beam's angle).

#include <QDialog>
#include <functional>
#include <optional>

#include "ModelInputs.h"
#include "Prompts.h"

class QCheckBox;
class QChartView;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

class TDriveDialog final : public QDialog {
  Q_OBJECT

 public:
  // use gets the drive as OK leaves it, or nothing when "Remove" takes it
  // out of the catapult.
  using TUse = std::function<void(std::optional<velmora::TAddedDrive>)>;
  TDriveDialog(IPrompts& prompts, TUse use, QWidget* parent);

  // Shows drive, the catapult's drive number (2 or 3), its numbers in the
  // unit system of unitsIndex.
  void Edit(const velmora::TAddedDrive& drive, int32_t number, int32_t unitsIndex);

  // The table's cells from text as a spreadsheet copies a range, or a CSV
  // file holds it; a cell that does not read is refused with its row and
  // column and the table stays as it was.
  bool PasteTable(const QString& text);
  void ImportCsv();

  QComboBox* KindBox = nullptr;
  QTableWidget* CurveTable = nullptr;
  QChartView* CurvePlot = nullptr;
  QLabel* EnergyNote = nullptr;
  QPushButton *OkBtn = nullptr, *RemoveBtn = nullptr, *PasteBtn = nullptr, *CsvBtn = nullptr;
  // A number field of the drive, by its TDriveField.
  QLineEdit* Field(velmora::TDriveField field) const;

 private:
  void BuildFields(QWidget* box);
  void ShowKind();
  void FillTable(const std::vector<velmora::TMeasuredPoint>& loading,
                 const std::vector<velmora::TMeasuredPoint>& unloading);
  void Plot();
  // The drive as the dialog holds it; std::invalid_argument naming what
  // does not read.
  velmora::TAddedDrive Drive() const;
  void Accept();
  velmora::TDriveKind Kind() const;

  IPrompts& Prompts;
  TUse Use;
  int32_t Units = 0;
  QLineEdit* Fields[7] = {};
  QLabel* Labels[7] = {};
};
