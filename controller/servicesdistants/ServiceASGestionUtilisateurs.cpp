/*
 * Gives administration clients two operations on the user base that is open at the time of the
 * call: reading the password rules for administrative accounts and creating the first super
 * administrator. Both reach the base through BaseCourante, so a missing base is reported the same
 * way in each. The creation is the one that also writes to the journal, once for its outcome,
 * whether success or failure.
 */
#include "controller/servicesdistants/ServiceASGestionUtilisateurs.h"

#include <utility>

#include "comm/notifications/DeclProxyNotificationAuto.h"
#include "controller/baseutilisateurs/AccesServicesBaseUTI.h"
#include "controller/baseutilisateurs/BaseXiUTI.h"
#include "controller/baseutilisateurs/securite/PolitiqueSecuriteBU.h"
#include "framework/base/Exception.h"
#include "framework/base/Format.h"
#include "framework/invocation/services/InfoServiceInvocableAuto.h"
#include "framework/invocation/services/ProxyGeneriqueServiceInvocable.h"

namespace ql {

TServiceASGestionUtilisateurs::TServiceASGestionUtilisateurs(TListeProxiesServicesInvocables* AListeProxies,
                                                             IPtr<IAccesseurLectureSessionCourante> AFournisseurSession,
                                                             IPtr<IGestionBaseUtilisateurs> AGestionBase,
                                                             IPtr<IAdminJournalEvenement> AJournal)
    : TImplemente(AListeProxies, std::move(AFournisseurSession)),
      FGestionBase(std::move(AGestionBase)),
      FJournal(std::move(AJournal)) {}

void TServiceASGestionUtilisateurs::DeclarerProxies() {
  DeclarerProxy(TProxyGeneriqueServiceInvocable::CreateDepuisInfoService(
      TInfoServiceInvocableAuto::Partagee<IServiceASGestionUtilisateurs>(), kTypesClientsAdministration, false));
}

// The base is asked of FGestionBase at each call and no reference to it is stored, so a base
// opened, closed or replaced between two calls is taken into account. A null manager and a manager
// without a base end in the same exception, and callers can use the reference without a test.
TBaseXiUTI& TServiceASGestionUtilisateurs::BaseCourante() const {
  TBaseXiUTI* const base = FGestionBase ? FGestionBase->GetBase() : nullptr;
  if (base == nullptr) throw Exception(ChargerChaineRessource(ServiceASGestionUtilisateurs_RS_BaseUtilisateursAbsente));
  return *base;
}

void TServiceASGestionUtilisateurs::RecupererOptionsGenerationMotDePasse(int32_t& ATailleMin,
                                                                         TypeOptionsGenerationMotDePasse& AOptions) {
  QL_VERIFIER_SEQUENCE(FSequence);
  // Looked up before either output is written: if the base or its policy is missing, the exception
  // leaves both of the caller's variables as they were.
  const TypePolitiqueSecurite politique =
      BaseCourante().GetTable<TXiPolitiqueSecurite>()->GetPolitiqueParGenre(GIAU_Administratif);
  ATailleMin = politique.TailleMinMotDePasse;
  AOptions = politique.OptionsGenerationMotDePasse;
}

void TServiceASGestionUtilisateurs::CreerPremierSuperAdministrateur(const String& ANom, const String& APrenom,
                                                                    const TypeLoginOffusque& ALogin,
                                                                    const TypeMotDePasseOffusque& AMotDePasse) {
  QL_VERIFIER_SEQUENCE(FSequence);
  try {
    // BaseCourante is called inside the try so that the absence of an open base is journalled as a
    // failed creation too.
    GetServiceUtilisateur(BaseCourante())->CreerPremierSuperAdministrateur(ANom, APrenom, ALogin, AMotDePasse);
  } catch (const Exception& e) {
    // The journal is optional: with a null FJournal the creation behaves the same and only the
    // entry is skipped.
    if (FJournal)
      FJournal->AjouterEvenement(
          {String(kCategorieJournalHistorique)}, kStatutJournalErreur,
          Format(ServiceASGestionUtilisateurs_RS_EchecCreationPremierSuperAdministrateur_S, e.Message()));
    // A bare throw passes on the original exception object with its derived type, which throwing e
    // would cut down to Exception.
    throw;
  }
  // Kept outside the try: an exception raised while writing this entry would otherwise be
  // journalled as a failed creation, although the account exists. The entry carries the two names,
  // not the login.
  if (FJournal)
    FJournal->AjouterEvenement(
        {String(kCategorieJournalHistorique)}, kStatutJournalInformation,
        Format(ServiceASGestionUtilisateurs_RS_CreationPremierSuperAdministrateur_SS, ANom, APrenom));
}

}  // namespace ql
