// The console's assertion handler: what a failed QL_ASSERTION does follows
// the developer options (OptionsLibrairies().assertions), the main thread's
// option on the main thread, the other one elsewhere:
// - cAssertStd: the handler in place before (by default, EAssertionEchouee);
// - cAssertAsmInt3: a stop in the debugger when one is attached, else
//   nothing;
// - cAssertDialogue: the box of DemanderPointArret, which freezes the
//   program's other threads and lets the developer stop in the debugger,
//   go on, or silence that call site for the rest of the run.
// The box is shown on the main thread: an assertion on another thread waits
// there for the answer, its fellow threads frozen; the main thread itself is
// never frozen. The graphical programs install the handler at start and
// remove it at the end.
#pragma once

#include <cstdint>

#include "framework/base/Chaine.h"
#include "framework/base/ChaineRessource.h"

namespace ql {

QL_RESOURCESTRING(GestionAssertions_RS_AssertionNonValide_S, u"Assertion non valide : %s")
QL_RESOURCESTRING(GestionAssertions_RS_Place_SD, u"%s (ligne %d)")
QL_RESOURCESTRING(GestionAssertions_RS_AucunMessage, u"(Aucun message)")
QL_RESOURCESTRING(GestionAssertions_RS_ConfirmerDesactivation,
                  u"Etes vous certains de vouloir désactiver cette assertion ?")
QL_RESOURCESTRING(GestionAssertions_RS_LigneConfirmation_D, u"Ligne : %d")
QL_RESOURCESTRING(GestionAssertions_RS_TraceDebogueur, u"Assertion non valide %s(%d) :%s")
QL_RESOURCESTRING(GestionAssertions_RS_Arreter, u"Arrêter (INT3)")
QL_RESOURCESTRING(GestionAssertions_RS_Continuer, u"Continuer")
QL_RESOURCESTRING(GestionAssertions_RS_ToujoursIgnorer, u"Tjs ignorer")
QL_RESOURCESTRING(GestionAssertions_RS_Confirmation, u"Confirmation")
QL_RESOURCESTRING(GestionAssertions_RS_RevenirEcranPrecedent,
                  u"(Cliquez sur \"Non\" pour revenir à l'écran précédent)")
QL_RESOURCESTRING(GestionAssertions_RS_OperationImpossible, u"Opération impossible")
// The box adds the two line breaks that end it before the program's name:
// the catalogue's tools refuse a text ending with one.
QL_RESOURCESTRING(GestionAssertions_RS_AucunDebogueur,
                  u"Aucun débugger n'a été détecté.\r\nVeuiller attacher un debugger au processus actuel.")

// The answers of DemanderPointArret.
inline constexpr int32_t kPointArretContinuer = 0;
inline constexpr int32_t kPointArretArreter = 1;
inline constexpr int32_t kPointArretToujoursIgnorer = 2;

// Installs the handler, chaining the one in place (once: a second call does
// nothing), and empties the silenced call sites.
void InstallerGestionAssertions();
// Puts the chained handler back, only while ours is still the one in place;
// empties the silenced call sites.
void RetirerGestionAssertions();

// The break-point box: ATitre, AMessage, and "Arrêter (INT3)", "Continuer",
// "Tjs ignorer"; the last asks AConfirmation first. Answers
// kPointArretContinuer, kPointArretArreter (only with a debugger attached)
// or kPointArretToujoursIgnorer. The program's other threads are frozen
// while it is shown; a box opened meanwhile does not freeze them again.
[[nodiscard]] int32_t DemanderPointArret(const String& ATitre, const String& AMessage, const String& AConfirmation);

// Whether a debugger is attached: platform::ProcessusSousDebogueur unless a
// test replaces it (nil puts it back); answers the test replaced.
using TTestDebogueur = bool (*)();
TTestDebogueur RemplacerTestDebogueur(TTestDebogueur ATest);

}  // namespace ql
