#pragma once
// The fuzzy-search columns of a main list (FrmMHJS, "模糊查询项目") and the
// fields of a configurable search (frmSearchSet, "查询选项").
#include "client/listsettings/ListSettingsData.h"

#include <QDialog>

namespace vt::spread {
class SpreadGrid;
}

namespace vt::listsettings {

class FrmMHJS : public QDialog {
    Q_OBJECT
public:
    explicit FrmMHJS(QWidget *parent = nullptr);
    ~FrmMHJS() override;

    QString XObject; // object name of the list whose ticks are edited

    void loadWindow(); // on show; open for tests
    void save();       // "确认(&O)"
    void upload();     // "上传(&U)"
    void refill(bool defaults); // "下载(&D)" / "重置(&R)"
    spread::SpreadGrid *grid() const { return Sp1; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void fill(const std::vector<FuzzyItem> &items);
    std::vector<FuzzyItem> items() const;

    spread::SpreadGrid *Sp1 = nullptr;
    bool m_loaded = false;
};

class frmSearchSet : public QDialog {
    Q_OBJECT
public:
    explicit frmSearchSet(QWidget *parent = nullptr);
    ~frmSearchSet() override;

    QString StlProjectName;

    void loadWindow();
    void selectAll(); // "全选"
    void invert();    // "反向选定"
    bool save();      // "确认(&O)"
    spread::SpreadGrid *grid() const { return GRID1; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    spread::SpreadGrid *GRID1 = nullptr;
    bool m_loaded = false;
};

} // namespace vt::listsettings
