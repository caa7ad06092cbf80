/*
 * Asks through a posted request whether a piece of security advice is to be shown, and on a yes
 * hands its title and text to the notifier. The base class runs the sequence from Demander to the
 * callback that ends it, while the subclasses supply the key, title and text. FDemande is set only
 * while a request is pending.
 */
#include "controller/messagerie/notifications/EmetteurNotification.h"

#include <utility>

#include "controller/messagerie/notifications/NotifieurAnalyseSecurite.h"
#include "framework/application/liens/LiensProduit.h"
#include "framework/texte/FluxTexte.h"

namespace ql {

TEmetteurNotification::TEmetteurNotification(TNotifieurAnalyseSecuriteBaseUTI& ANotifieur,
                                             std::vector<uint32_t> ACibles)
    : TImplemente(true), FNotifieur(ANotifieur), FCibles(std::move(ACibles)) {}

// The request holds this emitter without a count, so it must be detached before the emitter goes.
TEmetteurNotification::~TEmetteurNotification() { Arreter(); }

void TEmetteurNotification::Demander(const TFabriqueDemandeActivationNotification& AFabrique,
                                     const String& AIdentifiantClient) {
  // Asking again replaces the pending request, so that two of them never answer the same emitter.
  Arreter();
  if (!AFabrique) return;
  FDemande = AFabrique(*this);
  if (FDemande) FDemande->Poster(AIdentifiantClient, Cle());
}

void TEmetteurNotification::Arreter() {
  if (!FDemande) return;
  // The local reference keeps the request alive through Detacher, while FDemande is already given
  // up, so a nested Arreter stops at the test above.
  const IPtr<IDemandeActivationNotification> demande = std::move(FDemande);
  demande->Detacher();
}

void TEmetteurNotification::SurMessage(const String&) { Arreter(); }

void TEmetteurNotification::SurActivation(bool AActiver) {
  Arreter();
  if (!AActiver) return;
  const IPtr<IInformationApplication> information = FNotifieur.Information();
  // Without application information the advice is still left, but its link is empty.
  const String lien =
      information ? LienPageExplication(*information, Cle(), ChargerChaineRessource(EmetteurNotification_RS_LangueExplication),
                                        kOrigineLienExplication)
                  : String();
  FNotifieur.CreerConseil(Titre(), MarquerTexteHTML(Texte(lien), 0), FCibles);
}

TEmetteurNotificationSuperAdministrateur::TEmetteurNotificationSuperAdministrateur(
    TNotifieurAnalyseSecuriteBaseUTI& ANotifieur, std::vector<uint32_t> ACibles, int32_t ANombre)
    : TEmetteurNotification(ANotifieur, std::move(ACibles)), FNombre(ANombre) {}

String TEmetteurNotificationSuperAdministrateur::Titre() const {
  // Any count other than 0 gets the "only one" title: 2 would too, hence the limit to 0 or 1 set
  // on the constructor.
  return ChargerChaineRessource(FNombre == 0 ? EmetteurNotification_RS_AucunSuperAdministrateur
                                             : EmetteurNotification_RS_UnSeulSuperAdministrateur);
}

String TEmetteurNotificationSuperAdministrateur::Texte(const String& ALien) const {
  return Format(EmetteurNotification_RS_ConseilSuperAdministrateurs_S, ALien);
}

TEmetteurNotificationComplexiteMdp::TEmetteurNotificationComplexiteMdp(TNotifieurAnalyseSecuriteBaseUTI& ANotifieur,
                                                                       std::vector<uint32_t> ACibles,
                                                                       TypePaysDistribution APays)
    : TEmetteurNotification(ANotifieur, std::move(ACibles)), FPays(APays) {}

String TEmetteurNotificationComplexiteMdp::Titre() const {
  return ChargerChaineRessource(EmetteurNotification_RS_PolitiqueInsuffisante);
}

String TEmetteurNotificationComplexiteMdp::Texte(const String& ALien) const {
  // The CNIL is cited for FRANCE alone; the title is the same for every country.
  return FPays == FRANCE ? Format(EmetteurNotification_RS_ConseilPolitiqueCNIL_S, ALien)
                         : Format(EmetteurNotification_RS_ConseilPolitiqueStandard_S, ALien);
}

}  // namespace ql
