/*
 * Switches the process to Chinese in two steps: the default locale comes first and stays set even
 * if loading Qt's translations then fails.
 */
#include "platform/ui/Language.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace vt::ui {

QString qtTranslationFolder() { return QLibraryInfo::path(QLibraryInfo::TranslationsPath); }

bool installChineseLanguage()
{
    const QLocale chinese(QLocale::Chinese, QLocale::SimplifiedChineseScript, QLocale::China);
    QLocale::setDefault(chinese);
    // Loaded once per process; the application owns the translator.
    static QTranslator *qtTranslator = nullptr;
    if (qtTranslator)
        return true;
    auto *t = new QTranslator(QCoreApplication::instance());
    if (!t->load(chinese, QStringLiteral("qtbase"), QStringLiteral("_"), qtTranslationFolder())) {
        // The static pointer stays null here, so a later call tries the load again; after a
        // success, calls return early.
        delete t;
        return false;
    }
    QCoreApplication::installTranslator(t);
    qtTranslator = t;
    return true;
}

} // namespace vt::ui
