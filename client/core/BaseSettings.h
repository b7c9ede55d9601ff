#pragma once
// Fixed base settings of the installation: the company name of the main
// window's caption, day counts and the default name form of each party kind
// (0 Chinese full, 1 English full, 2 Chinese short, 3 English short).
#include <QString>

namespace vt::core {

class ClsBaseinf {
public:
    ClsBaseinf() { ClassBaseinf(); }
    void ClassBaseinf();

    QString sCname;
    QString SBGTS, SXSQJ;
    QString SWTDW, SCGS, SCCGS, SGHDW, STZR, SSHR, SFHR, SHYDL, STCH, SBJBGH, SMJGDL, SDCDL, SBXGS, SQT;
    QString SGK, SHX, SGJ, SJSDW;
};

// The same values read from the database: the company name and default port
// of loading from Inf_Baseinf, the current user's own display settings from
// Sys_SelectMode, copied from the template row (USERID '') on first use.
class ClsseaBaseinf {
public:
    ClsseaBaseinf() { ClassBaseinf(); }
    // False when a statement failed or no template row exists for a new
    // user; the reason is in lastError() and the fields keep their
    // defaults (day counts 30, name forms 0).
    bool ClassBaseinf();
    const QString &lastError() const { return m_error; }

    QString sCname;
    QString SBGTS, SXSQJ;
    QString SWTDW, SCGS, SCCGS, SGHDW, STZR, SSHR, SFHR, SHYDL, STCH, SBJBGH, SMJGDL, SDCDL, SBXGS, SQT;
    QString SGK, SHX, SGJ, SJSDW;
    QString SZYGDM, SZYGMC;

private:
    QString m_error;
};

// The current user's default state of a business flow (B_ZTCSSZ): its name
// when byName, else its code; "0" when the user has none or on failure
// (after the error text).
QString GetDefaultState(const QString &businessCode, bool byName);

} // namespace vt::core
