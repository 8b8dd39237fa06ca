/*
 * Presents a SpecModel's rows through Qt's table model. cell_of maps a column to the string it
 * shows, and data and setData both go through that map. change and change_cells wrap edits made
 * straight on the SpecModel so that views are told about them.
 */
#include "reformat/SpecTableModel.h"

#include <QApplication>
#include <QPalette>

namespace textmill {

namespace {

const char* const kHeadings[SpecTableModel::kColumns] = {"", "Source", "Destination Lineup", "Text",
                                                         "Format"};

// Columns 0 to 4 map to the label, the sample and the three specification cells. Any other column
// gives nullptr, which callers turn into empty text or a refused edit.
std::string* cell_of(SpecRow& row, int column) {
  switch (column) {
    case 0:
      return &row.label;
    case 1:
      return &row.sample;
    case 2:
      return &row.cells.lineup;
    case 3:
      return &row.cells.text;
    case 4:
      return &row.cells.format;
    default:
      return nullptr;
  }
}

}  // namespace

SpecTableModel::SpecTableModel(SpecModel& spec, QObject* parent)
    : QAbstractTableModel(parent), spec_(spec) {}

int SpecTableModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(spec_.row_count());
}

int SpecTableModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kColumns;
}

std::string SpecTableModel::cell(std::size_t row, int column) const {
  // Row 0, or a row past the end, reads as empty text.
  if (row < 1 || row > spec_.row_count()) return {};
  const std::string* text = cell_of(const_cast<SpecRow&>(spec_.row(row)), column);
  return text ? *text : std::string();
}

QVariant SpecTableModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || !checkIndex(index, CheckIndexOption::IndexIsValid)) return {};
  if (role == Qt::DisplayRole || role == Qt::EditRole) {
    // View rows count from 0, SpecModel rows from 1.
    const std::string text = cell(static_cast<std::size_t>(index.row()) + 1, index.column());
    return QString::fromLatin1(text.data(), qsizetype(text.size()));
  }
  // The label column is fixed, like the heading row.
  if (role == Qt::BackgroundRole && index.column() == 0) {
    // Only column 0 gets a background: the palette's button colour.
    return QApplication::palette().button();
  }
  return {};
}

QVariant SpecTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole) return {};
  if (orientation == Qt::Horizontal) {
    if (section < 0 || section >= kColumns) return {};
    return QString::fromLatin1(kHeadings[section]);
  }
  if (section < 0 || section >= rowCount()) return {};
  // Row headings count from 1, so section 0 shows 1.
  return section + 1;
}

Qt::ItemFlags SpecTableModel::flags(const QModelIndex& index) const {
  if (!index.isValid() || !checkIndex(index, CheckIndexOption::IndexIsValid)) {
    return Qt::NoItemFlags;
  }
  // ItemIsEditable is left out, so the view never opens an editor of its own.
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

bool SpecTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (role != Qt::EditRole || !index.isValid() ||
      !checkIndex(index, CheckIndexOption::IndexIsValid)) {
    return false;
  }
  std::string* text = cell_of(spec_.row(static_cast<std::size_t>(index.row()) + 1), index.column());
  // An unmapped column refuses the edit. The text goes back one byte per character, and
  // QString::toLatin1 gives '?' for a character above 255.
  if (text == nullptr) return false;
  *text = value.toString().toLatin1().toStdString();
  emit dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
  return true;
}

void SpecTableModel::change(const std::function<void(SpecModel&)>& edit) {
  // The reset brackets the edit, so views drop their indexes before rows may come or go.
  beginResetModel();
  edit(spec_);
  endResetModel();
}

void SpecTableModel::change_cells(const std::function<void(SpecModel&)>& edit) {
  edit(spec_);
  // An empty table has no index for the range's last corner, so no signal is sent.
  if (rowCount() > 0) {
    emit dataChanged(index(0, 0), index(rowCount() - 1, kColumns - 1),
                     {Qt::DisplayRole, Qt::EditRole});
  }
}

}  // namespace textmill
