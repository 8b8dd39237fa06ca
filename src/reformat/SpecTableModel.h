#pragma once
// The reformat window's grid as a table model over a SpecModel: column 0 the row
// label, 1 the sample value, 2 to 4 the specification cells. Cells are 8-bit text and
// are shown and taken one byte per character (Latin-1), so a cell comes back exactly
// as it went in. The view never edits cells itself: the window's prompts and pick
// lists write them through setData().

#include <QAbstractTableModel>
#include <functional>

#include "reformat/spec_model.h"

namespace textmill {

class SpecTableModel final : public QAbstractTableModel {
  Q_OBJECT

 public:
  static constexpr int kColumns = 5;

  explicit SpecTableModel(SpecModel& spec, QObject* parent = nullptr);

  [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
  [[nodiscard]] int columnCount(const QModelIndex& parent = {}) const override;
  [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
  [[nodiscard]] QVariant headerData(int section, Qt::Orientation orientation,
                                    int role) const override;
  [[nodiscard]] Qt::ItemFlags flags(const QModelIndex& index) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;

  // The cell text of data row `row` (1-based) and `column`, as bytes.
  [[nodiscard]] std::string cell(std::size_t row, int column) const;
  // Any change to the rows made straight on the SpecModel (row commands, a file read):
  // the views are told the whole table may have changed.
  void change(const std::function<void(SpecModel&)>& edit);
  // The same for a change that keeps the number of rows: the current cell stays.
  void change_cells(const std::function<void(SpecModel&)>& edit);

 private:
  SpecModel& spec_;
};

}  // namespace textmill
