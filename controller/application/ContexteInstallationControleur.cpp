/*
 * Backs the typed outputs of the installation context with their run-time checks and error texts,
 * and builds the periodic journals. The Prendre and Donner templates work out whether an access is
 * declared, then leave the raising and the naming to these functions.
 */
#include "controller/application/ContexteInstallationControleur.h"

#include "framework/base/Format.h"
#include "framework/systeme/QLPath.h"
#include "framework/traces/JournalHttpPeriodiqueSimple.h"

namespace ql {

namespace {

// The same list builds the enumeration and this table, so a name's index is its output's value;
// siNombreSorties has no entry and must not be looked up.
#define QL_SORTIE_INSTALLATION_NOM(ANom, AType) u"" #ANom,
constexpr const char16_t* kNomsSortiesInstallation[] = {QL_SORTIES_INSTALLATION_CONTROLEUR(QL_SORTIE_INSTALLATION_NOM)};
#undef QL_SORTIE_INSTALLATION_NOM

}  // namespace

// With no installer running, the callers pass true, so only the tests on outputs already made
// remain.
void TContexteInstallationControleur::Verifier(SortieInstallation ASortie, bool ADeclare) const {
  if (!ADeclare)
    Lever(Format(ContexteInstallationControleur_RS_SortieNonDeclaree_SS, NomEnCours(), NomSortie(ASortie)));
}

String TContexteInstallationControleur::NomEnCours() const {
  return EnCours != nullptr ? String(EnCours->Nom) : String(u"?");
}

String TContexteInstallationControleur::NomSortie(SortieInstallation ASortie) {
  return String(kNomsSortiesInstallation[ASortie]);
}

void TContexteInstallationControleur::Lever(String AMessage) { throw ESortieInstallation(std::move(AMessage)); }

IPtr<ICustomJournal> CreerJournalPeriodique(const TContexteInstallationControleur& AContexte, StringView ANom,
                                            StringView ADossier, const TypeOptionsJournalPeriodique& AOptions) {
  return Creer<TJournalHttpPeriodiqueSimple>(
      String(ANom), TPath::Combine({AContexte.DossierJournaux, String(ADossier), kExtensionJournaux}),
      AOptions.ModeDuree, AOptions.Quotidien, static_cast<TypeHorodatageJournal>(AOptions.Horodatage),
      AOptions.JournaliserActivation, AOptions.TailleMaxMo, AOptions.Option);
}

}  // namespace ql
