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

} // namespace vt::core
