/*
 * Builds the editors' button row at the end of the given layout and wires it: new, save and delete
 * run the caller's functions after a right check, while exit rejects the dialog without asking for
 * a right.
 */
#include "client/workflow/EditorButtons.h"

#include "client/core/Rights.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>

namespace vt::workflow {

EditorButtons AddEditorButtons(QDialog &dialog, QBoxLayout &into, const QString &module, std::function<void()> onNew,
                               std::function<void()> onSave, std::function<void()> onDelete)
{
    auto *row = new QHBoxLayout;
    // The dialog is the parent from the start, so it owns the buttons even before the row joins a
    // layout.
    const auto button = [&dialog, row](const QString &text, const char *name) {
        auto *b = new QPushButton(text, &dialog);
        b->setObjectName(QLatin1String(name));
        row->addWidget(b);
        return b;
    };
    row->addStretch();
    EditorButtons out;
    out.CmdNew = button(QStringLiteral("新增(&N)"), "CmdNew");
    out.CmdOk = button(QStringLiteral("保存(&S)"), "CmdOk");
    out.CmdDel = button(QStringLiteral("删除(&D)"), "CmdDel");
    out.CmdExit = button(QStringLiteral("退出(&X)"), "CmdExit");
    into.addLayout(row);
    // The right is asked at the click: a role changed meanwhile counts.
    const auto guarded = [module](std::function<void()> fn) {
        // Module and function are held by value, because the click comes after AddEditorButtons
        // has returned and its parameters are gone.
        return [module, fn = std::move(fn)] {
            if (core::HasCmdRight(module, QStringLiteral("N")))
                fn();
        };
    };
    QObject::connect(out.CmdNew, &QPushButton::clicked, &dialog, guarded(std::move(onNew)));
    QObject::connect(out.CmdOk, &QPushButton::clicked, &dialog, guarded(std::move(onSave)));
    QObject::connect(out.CmdDel, &QPushButton::clicked, &dialog, guarded(std::move(onDelete)));
    QObject::connect(out.CmdExit, &QPushButton::clicked, &dialog, &QDialog::reject);
    return out;
}

} // namespace vt::workflow
