#pragma once
// Hands a file to the desktop's mail program as the attachment of a new,
// unsent mail (subject, recipients and body empty); the user completes and
// sends it there.
#include <QString>

namespace vt::designer {

// The program that opens the mail composer, run with an argument list;
// tests point it elsewhere.
inline QString MailProgram = QStringLiteral("xdg-email");

// False with a description when the mail program is missing, cannot be
// started or reports a failure.
bool StartMailWithAttachment(const QString &file, QString *error);

} // namespace vt::designer
