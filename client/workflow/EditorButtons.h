#pragma once
// The command row of the flow editors: 新增, 保存 and 删除, each run only
// with right N of the editor's module, and 退出.
#include <QString>
#include <functional>

class QBoxLayout;
class QDialog;
class QPushButton;

namespace vt::workflow {

struct EditorButtons {
    QPushButton *CmdNew = nullptr;
    QPushButton *CmdOk = nullptr;
    QPushButton *CmdDel = nullptr;
    QPushButton *CmdExit = nullptr;
};

EditorButtons AddEditorButtons(QDialog &dialog, QBoxLayout &into, const QString &module, std::function<void()> onNew,
                               std::function<void()> onSave, std::function<void()> onDelete);

} // namespace vt::workflow
