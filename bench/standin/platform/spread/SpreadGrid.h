#pragma once
// Stands in for the program's grid where a reference program builds a form
// of the program from its .ui file: a plain QTableView, no project code.
#include <QTableView>

namespace vt::spread {
class SpreadGrid : public QTableView {
public:
    using QTableView::QTableView;
};
} // namespace vt::spread
