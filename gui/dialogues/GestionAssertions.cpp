/*
 * Decides what a failed assertion does on the current thread: it is passed to the chained handler,
 * breaks into the debugger, or opens a box whose answer picks the outcome. The handler is swapped
 * in and out of the framework's assertion hook, and the handler it replaced is kept so that it can
 * be called and later put back. Assertions can fail on any thread, so the two function pointers
 * are atomic and the set of silenced addresses is reached under its mutex. The silenced set is
 * emptied at both installation and removal.
 */
#include "gui/dialogues/GestionAssertions.h"

#include <atomic>
#include <mutex>
#include <string_view>

#include "framework/base/Format.h"
#include "framework/boucle/BouclePrincipale.h"
#include "framework/boucle/ThreadsProcessus.h"
#include "framework/containers/Generics.Ensemble.h"
#include "framework/diagnostic/Assertion.h"
#include "framework/systeme/Type_OptionsLibrairies.h"
#include "framework/traces/TraceSimple.h"
#include "gui/dialogues/BoitesMessage.h"
#include "platform/systeme/Processus.h"

namespace ql {

namespace {

// Never nil, because RemplacerTestDebogueur turns nil into the platform test; DebogueurPresent can
// therefore call it unchecked.
std::atomic<TTestDebogueur> gTestDebogueur{&platform::ProcessusSousDebogueur};

bool DebogueurPresent() { return gTestDebogueur.load()(); }

// The handler chained by InstallerGestionAssertions; nil while ours is not
// installed.
std::atomic<TGestionAssertion> gPrecedente{nullptr};

// The call sites silenced by "Tjs ignorer", as 64-bit code addresses.
std::mutex& VerrouSilencieux() {
  // A function-local static is built on first use, so an assertion that fails during another
  // unit's static initialisation still finds it ready.
  static std::mutex verrou;
  return verrou;
}
TypeEnsemble<uint64_t>& Silencieux() {
  static TypeEnsemble<uint64_t> silencieux;
  return silencieux;
}

uint64_t Cle(const void* AAdresse) { return reinterpret_cast<uintptr_t>(AAdresse); }

bool EstSilencieux(const void* AAdresse) {
  std::lock_guard verrou(VerrouSilencieux());
  return !Silencieux().IsEmpty() && Silencieux().Contains(Cle(AAdresse));
}

void ViderSilencieux() {
  std::lock_guard verrou(VerrouSilencieux());
  Silencieux().Clear();
}

// An empty text is blank too, and so is one made of tabs and line breaks, whose codes are below
// the space.
bool EstBlanc(const String& ATexte) {
  for (char16_t c : ATexte) {
    if (c > u' ') return false;
  }
  return true;
}

// "src/a.cpp" gives "a.cpp"; a path without a slash comes back whole.
String NomFichierSeul(std::string_view AChemin) {
  const size_t barre = AChemin.find_last_of('/');
  return Utf8VersString(barre == std::string_view::npos ? AChemin : AChemin.substr(barre + 1));
}

void GestionAssertionConsole(const String& AMessage, const char* AFichier, int32_t ALigne, const void* AAdresse) {
  const TypeOptionsLibrairiesAssertions& options = OptionsLibrairies().assertions;
  const TypeOptionAssert mode = TBouclePrincipale::EstThreadPrincipal() ? options.OptionAssertThreadPrincipal
                                                                         : options.OptionAssertAutreThread;
  // A string_view must not be built from a null pointer, hence the empty text.
  const std::string_view fichier = AFichier != nullptr ? AFichier : "";
  if (mode == cAssertDialogue) {
    if (EstSilencieux(AAdresse)) return;
    if (DebogueurPresent()) {
      TracerDebug(GestionAssertions_RS_TraceDebogueur, Utf8VersString(fichier), ALigne, AMessage);
    }
    const String place = Format(GestionAssertions_RS_Place_SD, NomFichierSeul(fichier), ALigne);
    String message = AMessage;
    String titre;
    // The title carries the most telling part: for the message "x > 0" it ends with that message,
    // for a blank one it ends with the place, such as "a.cpp (ligne 12)", and the standard failure
    // text becomes the title itself.
    if (EstBlanc(message)) {
      titre = Format(GestionAssertions_RS_AssertionNonValide_S, place);
      message = ChargerChaineRessource(GestionAssertions_RS_AucunMessage);
    } else if (message == ChargerChaineRessource(Assertion_RS_EchecAssertion)) {
      titre = message;
    } else {
      titre = Format(GestionAssertions_RS_AssertionNonValide_S, message);
    }
    const String corps = place + u"\n\n" + message;
    const String confirmation = ChargerChaineRessource(GestionAssertions_RS_ConfirmerDesactivation) + u"\n\n" +
                                Utf8VersString(fichier) + u"\n" +
                                Format(GestionAssertions_RS_LigneConfirmation_D, ALigne);
    const int32_t reponse = DemanderPointArret(titre, corps, confirmation);
    if (reponse == kPointArretToujoursIgnorer) {
      // Locked only once the answer is known, so the mutex is not held while the box is open.
      std::lock_guard verrou(VerrouSilencieux());
      Silencieux().Add(Cle(AAdresse));
      return;
    }
    if (reponse != kPointArretArreter) return;
  } else if (mode != cAssertAsmInt3) {
    const TGestionAssertion precedente = gPrecedente.load();
    (precedente != nullptr ? precedente : &GestionAssertionParDefaut)(AMessage, AFichier, ALigne, AAdresse);
    return;
  }
  // Reached in cAssertAsmInt3 mode or after the stop answer; without a debugger the program simply
  // goes on.
  if (DebogueurPresent()) platform::PointArretDebogueur();
}

}  // namespace

void InstallerGestionAssertions() {
  ViderSilencieux();
  // Chaining twice would record our own handler as its predecessor, and the cAssertStd path would
  // then call itself without end.
  if (gPrecedente.load() != nullptr) return;
  gPrecedente.store(EchangerGestionAssertion(&GestionAssertionConsole));
}

void RetirerGestionAssertions() {
  ViderSilencieux();
  const TGestionAssertion precedente = gPrecedente.load();
  // When another handler was installed over ours it may still call ours, so gPrecedente has to
  // stay valid.
  if (precedente == nullptr || GestionAssertion() != &GestionAssertionConsole) return;
  (void)EchangerGestionAssertion(precedente);
  // Cleared after the swap; a thread still inside our handler then falls back on
  // GestionAssertionParDefaut.
  gPrecedente.store(nullptr);
}

int32_t DemanderPointArret(const String& ATitre, const String& AMessage, const String& AConfirmation) {
  const TThreadsSuspendus suspendus = SuspendreAutresThreads();
  // The destructor resumes the threads on every way out, an exception included.
  struct TReprise {
    const TThreadsSuspendus& Suspendus;
    ~TReprise() { ReprendreThreads(Suspendus); }
  } reprise{suspendus};
  // A button's name is stored at its identifier minus one.
  TypeNomsBoutons noms;
  noms.Nom[IDYES - 1] = ChargerChaineRessource(GestionAssertions_RS_Arreter);
  noms.Nom[IDNO - 1] = ChargerChaineRessource(GestionAssertions_RS_Continuer);
  noms.Nom[IDCANCEL - 1] = ChargerChaineRessource(GestionAssertions_RS_ToujoursIgnorer);
  // Refusing the confirmation, or asking to stop without a debugger, brings the first box back.
  for (;;) {
    switch (MessageBoxBoutons(ATitre, AMessage, MB_YESNOCANCEL | MB_ICONERROR, noms)) {
      case IDCANCEL:
        if (MessageBoxSansBoutonsNommes(
                ChargerChaineRessource(GestionAssertions_RS_Confirmation),
                AConfirmation + u"\n\n" + ChargerChaineRessource(GestionAssertions_RS_RevenirEcranPrecedent),
                MB_YESNO | MB_ICONQUESTION) == IDYES) {
          return kPointArretToujoursIgnorer;
        }
        break;
      case IDYES:
        // Tested at each click, so a debugger attached while the box was open is noticed.
        if (DebogueurPresent()) return kPointArretArreter;
        (void)MessageBoxSansBoutonsNommes(
            ChargerChaineRessource(GestionAssertions_RS_OperationImpossible),
            ChargerChaineRessource(GestionAssertions_RS_AucunDebogueur) + u"\r\n\r\n" +
                NomFichierSeul(platform::CheminExecutable()) + u" (" +
                Format(u"%u", platform::IdentifiantProcessusCourant()) + u")",
            MB_OK | MB_ICONERROR);
        break;
      default:
        // "Continuer", or no box could be shown.
        return kPointArretContinuer;
    }
  }
}

TTestDebogueur RemplacerTestDebogueur(TTestDebogueur ATest) {
  return gTestDebogueur.exchange(ATest != nullptr ? ATest : &platform::ProcessusSousDebogueur);
}

}  // namespace ql
