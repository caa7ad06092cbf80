/*
 * Puts the administration server's publication component behind a SOAP port: starting and stopping
 * the service, and reading or changing its UDP and TCP settings. Calls reach the component through
 * Publication(), which raises when it is not registered; the rich-client connection settings go to
 * a separate optional component. Two particular failures of starting and stopping are rethrown as
 * the SOAP fault classes declared in DeclarerFautesSoap, while others are journalled and pass on
 * unchanged. Changing the network settings stops a running service, applies the differences and
 * starts it again.
 */
#include "controller/soap/SWPublicationControleur.h"

#include "comm/administration/ErreursActivationDesactivationServeur.h"
#include "controller/administration/AdminControleurPublication.h"
#include "controller/journaux/GestionMessageJournalAdmin.h"
#include "framework/base/Exception.h"
#include "framework/base/Format.h"

namespace ql {

// The port is served over SOAP only, never through a generated
// implementation of the invocation layer: the declaration links to nothing
// generated.
QL_SERVICE_INVOCABLE_DECLARATION(ISWPublicationControleur)
QL_DROITS_SERVICE_INVOCABLE_DECLARATION(ISWPublicationControleur)
bool QlEnregistrerInterfaceGeneree(const ISWPublicationControleur*) { return false; }

// Each fault class is tied to the one operation that throws it. The operations are named by
// strings, which the compiler does not check: renaming a method, or throwing one of these faults
// from another, requires the same change here.
void DeclarerFautesSoap(const ISWPublicationControleur*) {
  RegistreInvocationSoap().EnregistrerFaute<REDesactivationImpossibleClientsConnectes>(ISWPublicationControleur::IID,
                                                                                      "ArreterMiseEnService");
  RegistreInvocationSoap().EnregistrerFaute<REMiseEnServiceImpossibleMdpSPRNonValide>(ISWPublicationControleur::IID,
                                                                                     "MettreEnService");
}

void TSWPublicationControleur::AffecterClassVar(const TDictionnaireExtensions& AExtensions, TComposantsServicesSoap& AComposants) {
  // Only the journal is required. Without the other two the port still registers, and their
  // absence is dealt with at call time. The order of the braces is that of the record's fields.
  DefinirClassVar(AComposants, {ComposantRequis<IAdminJournalEvenement>(AExtensions),
                   ComposantOptionnel<IAdministrationGestionPublication>(AExtensions),
                   ComposantOptionnel<IParametresConnexionClientRiche>(AExtensions)});
}

// Makes the absence of the optional component an error at the first call that needs it, with the
// component's identifier in the message.
IAdministrationGestionPublication& TSWPublicationControleur::Publication() const {
  if (!Composants().AdministrationGestionPublication)
    throw EExtensionNonSupportee_GraveNePasIgnorer(
        Format(DictionnaireExtensions_RS_ExtensionNonRecensee, IAdministrationGestionPublication::IID.EnTexte()));
  return *Composants().AdministrationGestionPublication;
}

// Called from catch blocks, so it tests the journal first: an object made from a record without
// components has none, and the failure being handled must still reach the caller.
void TSWPublicationControleur::Journaliser(StringView ACategorie, StringView ATexte) const {
  if (Composants().AdminJournalEvenement)
    Composants().AdminJournalEvenement->AjouterEvenement({String(ACategorie)}, kStatutJournalErreur, ATexte);
}

bool TSWPublicationControleur::EstEnService() { return Publication().EstEnService(); }

void TSWPublicationControleur::ArreterMiseEnService(TContexteArretMiseEnService* AContexte) {
  try {
    // The flag is inverted on the way: ForcerArret true passes false to the context, and false
    // passes true.
    Publication().ArreterMiseEnService(
        TypeContexteDesactivation::Create(MDA_ArretFonctionServeur, !AContexte->ForcerArret));
  } catch (const EErreurArretMiseEnServiceClientsConnectes& e) {
    // This handler must stay ahead of the general one, which would otherwise take the exception as
    // well. Connected clients are reported as a declared fault and leave no journal entry.
    throw REDesactivationImpossibleClientsConnectes(e.Message());
  } catch (const std::exception& e) {
    Journaliser(kCategorieJournalHistorique, ChargerChaineRessource(SWPublicationControleur_RS_EchecArret));
    Journaliser(kCategorieJournalMessageSimple, MessageException(e));
    // A bare throw keeps the original exception type, which throwing e would slice to
    // std::exception.
    throw;
  }
}

void TSWPublicationControleur::MettreEnService() {
  try {
    Publication().MettreEnService(TypeContexteActivation{});
  } catch (const std::exception& e) {
    // Unlike in ArreterMiseEnService, the failure that becomes a fault is journalled too, because
    // the type is examined only after the entry is written.
    Journaliser(kCategorieJournalHistorique,
                Format(AdminControleurPublication_RS_EchecMiseEnService_S, MessageException(e)));
    if (dynamic_cast<const EErreurMiseEnServiceMdPAdminNonValide*>(&e) != nullptr)
      throw REMiseEnServiceImpossibleMdpSPRNonValide(MessageException(e));
    throw;
  }
}

void TSWPublicationControleur::InitialiserParametres() { Publication().InitialiserParametres(); }

TInfosPublication* TSWPublicationControleur::GetParametresPublication() {
  IAdministrationGestionPublication& publication = Publication();
  auto infos = std::make_unique<TInfosPublication>();
  infos->ActiverUdp = publication.GetActiverUDP();
  infos->PortUdp = publication.GetPortUDP();
  infos->PortTcp = publication.GetPortTCP();
  return infos.release();
}

void TSWPublicationControleur::SetParametresPublication(TInfosPublication* AParam) {
  IAdministrationGestionPublication& publication = Publication();
  const bool activerUdp = publication.GetActiverUDP();
  const uint16_t portUdp = publication.GetPortUDP();
  const uint16_t portTcp = publication.GetPortTCP();
  // Identical settings return before the service is touched, so sending back what
  // GetParametresPublication gave causes no interruption.
  if (AParam->ActiverUdp == activerUdp && AParam->PortUdp == portUdp && AParam->PortTcp == portTcp) return;
  // The state is noted before the stop, so that a service found stopped is not started by a mere
  // change of settings.
  const bool enService = publication.EstEnService();
  // The false given here is the value that ForcerArret true produces in ArreterMiseEnService. The
  // component is called directly, so that method's journal entries and fault do not apply.
  if (enService) publication.ArreterMiseEnService(TypeContexteDesactivation::Create(MDA_Aucun, false));
  // Only differing values are written. With the service running and just the TCP port going from
  // 4000 to 4001, the sequence is stop, SetPortTCP(4001), start.
  if (AParam->ActiverUdp != activerUdp) publication.SetActiverUDP(AParam->ActiverUdp);
  if (AParam->PortUdp != portUdp) publication.SetPortUDP(AParam->PortUdp);
  if (AParam->PortTcp != portTcp) publication.SetPortTCP(AParam->PortTcp);
  if (enService) publication.MettreEnService(TypeContexteActivation{});
}

void TSWPublicationControleur::SetInfosConnexionExterneClientLourd(TInfosConnexionExterneClientLourd* AParametres) {
  const IPtr<IParametresConnexionClientRiche>& parametres = Composants().ParametresConnexionClientRiche;
  // Without this optional component the call does nothing and raises nothing, unlike the
  // operations that go through Publication().
  if (!parametres) return;
  parametres->SetDesignation(AParametres->Designation);
  parametres->SetAdresseExterne(AParametres->AdresseExterne);
  parametres->SetPortExterne(AParametres->PortExterne);
}

}  // namespace ql
