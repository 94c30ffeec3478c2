/*
 * Lists the program's windows for tests that go over all of them. finestreProgramma builds the
 * list once, on its first call, as a function-local static, and hands out that same list
 * afterwards. Each entry pairs a name with a lambda that calls the window's accessor only when
 * apri is run, so building the list opens no window. A new window is covered only once its header
 * is included above and an entry is added to the list.
 */
#include "finestre.h"

#include "backup/pagine.h"
#include "f24/frmcomuni.h"
#include "f24/frmf24_01.h"
#include "f24/frmimpostaf24.h"
#include "f24/frmstampa_f24.h"
#include "ici/frmici.h"
#include "ici/frmici02.h"
#include "ici/frminfoici.h"
#include "ici/frmmenuici.h"
#include "print/frmgrafica.h"
#include "print/frmimposta.h"
#include "print/frmstampach8bisl1.h"
#include "registry/frmcalciva.h"
#include "registry/frmcarta.h"
#include "registry/frmcf.h"
#include "registry/frmemail.h"
#include "registry/frmesecutori.h"
#include "registry/frmfindesecutore.h"
#include "registry/frmfindintestatario.h"
#include "registry/frmintestatari.h"
#include "registry/frmmenuanagrafica.h"
#include "reports/frmfindvalori.h"
#include "reports/frmriepiloghi.h"
#include "reports/frmselezione01.h"
#include "reports/frmtoexcel.h"
#include "shell/frmcambiapw.h"
#include "shell/frmhelpform.h"
#include "shell/frmmenu.h"
#include "shell/frmpassword.h"
#include "shell/frmsetnumpreven.h"
#include "slips/frmcedolarini.h"
#include "slips/frmselezione.h"

// Each nome is a string literal, so its pointer stays valid for the whole run. A loop over the
// list visits the windows in the order written below.
const QList<FinestraProgramma> &finestreProgramma()
{
    // C++ initialises this local static only once, even if several threads make the first call
    // together. Each lambda captures nothing and returns the accessor's Finestra pointer as it is.
    static const QList<FinestraProgramma> tutte = {
        {"frmPassword", [] { return frmPassword(); }},
        {"frmCambiaPW", [] { return frmCambiaPW(); }},
        {"frmMenu", [] { return frmMenu(); }},
        {"frmHelpForm", [] { return frmHelpForm(); }},
        {"frmSetNumPreven", [] { return frmSetNumPreven(); }},
        {"frmSelezione", [] { return frmSelezione(); }},
        {"frmCedolarini", [] { return frmCedolarini(); }},
        {"frmStampaCH8bisL1", [] { return frmStampaCH8bisL1(); }},
        {"frmGrafica", [] { return frmGrafica(); }},
        {"frmImposta", [] { return frmImposta(); }},
        {"frmF24_01", [] { return frmF24_01(); }},
        {"frmComuni", [] { return frmComuni(); }},
        {"frmStampa_F24", [] { return frmStampa_F24(); }},
        {"frmImpostaF24", [] { return frmImpostaF24(); }},
        {"frmMenuICI", [] { return frmMenuICI(); }},
        {"frmICI", [] { return frmICI(); }},
        {"frmICI02", [] { return frmICI02(); }},
        {"frmInfoICI", [] { return frmInfoICI(); }},
        {"frmMenuAnagrafica", [] { return frmMenuAnagrafica(); }},
        {"frmIntestatari", [] { return frmIntestatari(); }},
        {"frmEsecutori", [] { return frmEsecutori(); }},
        {"frmFindIntestatario", [] { return frmFindIntestatario(); }},
        {"frmFindIntestatario01", [] { return frmFindIntestatario01(); }},
        {"frmFindEsecutore", [] { return frmFindEsecutore(); }},
        {"frmFindEsecutore01", [] { return frmFindEsecutore01(); }},
        {"frmCF", [] { return frmCF(); }},
        {"frmCarta", [] { return frmCarta(); }},
        {"frmCalcIva", [] { return frmCalcIva(); }},
        {"frmEmail", [] { return frmEmail(); }},
        {"frmSelezione01", [] { return frmSelezione01(); }},
        {"frmFindValori", [] { return frmFindValori(); }},
        {"frmRiepiloghi", [] { return frmRiepiloghi(); }},
        {"frmToExcel", [] { return frmToExcel(); }},
        {"frmBakFatt00", [] { return frmBakFatt00(); }},
        {"frmBakClientiIN", [] { return frmBakClientiIN(); }},
        {"frmBakClientiES", [] { return frmBakClientiES(); }},
        {"frmBakFatt01", [] { return frmBakFatt01(); }},
        {"frmBakClientiIN01", [] { return frmBakClientiIN01(); }},
        {"frmBakClientiES01", [] { return frmBakClientiES01(); }},
        {"frmRipFatt01", [] { return frmRipFatt01(); }},
        {"frmRipClientiIN01", [] { return frmRipClientiIN01(); }},
        {"frmRipClientiES01", [] { return frmRipClientiES01(); }},
    };
    // Returned by reference: every caller shares the one const list, which never changes after it
    // is built.
    return tutte;
}
