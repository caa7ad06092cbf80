/*
 * Lets the administration consoles read and change how the controller is published, and start or
 * stop that publication. It keeps no copy of the settings: each call goes to FPublication, so a
 * read shows what that object holds at that moment. The methods use FPublication without testing
 * it, so the service must be built with one. The addresses of the machine come from a function
 * that can be supplied at construction.
 */
#include "controller/servicesdistants/console/ServiceASPublicationServeurLicences.h"

#include <utility>

#include "comm/notifications/DeclProxyNotificationAuto.h"
#include "framework/invocation/services/InfoServiceInvocableAuto.h"
#include "framework/invocation/services/ProxyGeneriqueServiceInvocable.h"
#include "framework/reseau/UtilitairesWinsock.h"

namespace ql {

// An empty AAdressesPoste is replaced by GetAdressesIpPoste, so FAdressesPoste can be called later
// without a test.
TServiceASPublicationServeurLicences::TServiceASPublicationServeurLicences(
    TListeProxiesServicesInvocables* AListeProxies, IPtr<IAccesseurLectureSessionCourante> AFournisseurSession,
    IPtr<IAdministrationGestionPublication> APublication, IPtr<IGestionBaseUtilisateurs> AGestionBase,
    TFonctionAdressesIpPoste AAdressesPoste)
    : TImplemente(AListeProxies, std::move(AFournisseurSession)),
      FPublication(std::move(APublication)),
      FGestionBase(std::move(AGestionBase)),
      FAdressesPoste(AAdressesPoste ? std::move(AAdressesPoste) : TFonctionAdressesIpPoste(&GetAdressesIpPoste)) {}

void TServiceASPublicationServeurLicences::DeclarerProxies() {
  // A description of its own is created here, not the shared one, because the loop below modifies
  // it.
  IPtr<TInfoServiceInvocable> info = TInfoServiceInvocableAuto::Create<IServiceASPublicationServeurLicences>();
  // Methods are found by their names as text, which the compiler does not check: renaming either
  // one in the interface means changing it here too. The options are set before the proxy is made
  // from this description.
  for (const char16_t* nom : {u"GetInfosEtatServeur", u"GetParametresPublication"})
    info->MethodeParNom(nom)->AutorisationsSpeciales = kOptionsLecturePublication;
  DeclarerProxy(TProxyGeneriqueServiceInvocable::CreateDepuisInfoService(info, kTypesClientsAdministration, false));
}

ServiceASPublicationServeurLicences::TypeParametresPublication
TServiceASPublicationServeurLicences::GetParametresPublication() {
  QL_VERIFIER_SEQUENCE(FSequence);
  ServiceASPublicationServeurLicences::TypeParametresPublication parametres;
  parametres.ActiverUDP = FPublication->GetActiverUDP();
  // Asked anew at each call, so the list offered to the console follows changes in the machine's
  // addresses.
  parametres.ListeAdressesEcoutes = FAdressesPoste();
  parametres.AdresseEcoute = FPublication->GetAdresseEcoute();
  parametres.PortUDP = FPublication->GetPortUDP();
  // The group address is held as a socket address and travels to the console as text;
  // SetAdresseGroupeMulticastIPV4 does the reverse.
  parametres.AdresseGroupeMulticastIPV4 = SockAddrEnChaine(FPublication->GetAdresseGroupeMulticastIPV4());
  parametres.PortTCP = FPublication->GetPortTCP();
  return parametres;
}

void TServiceASPublicationServeurLicences::SetActiverUDP(bool AActiver) {
  QL_VERIFIER_SEQUENCE(FSequence);
  FPublication->SetActiverUDP(AActiver);
}

void TServiceASPublicationServeurLicences::SetPortUDP(uint16_t APortUDP) {
  QL_VERIFIER_SEQUENCE(FSequence);
  FPublication->SetPortUDP(APortUDP);
}

void TServiceASPublicationServeurLicences::SetAdresseGroupeMulticastIPV4(const String& AAdresse) {
  QL_VERIFIER_SEQUENCE(FSequence);
  // The text is converted with the IPv4 family imposed, unlike the listening address, which is
  // handed over as text.
  FPublication->SetAdresseGroupeMulticastIPV4(ChaineEnSockAddr(platform::kFamilleIPv4, AAdresse));
}

void TServiceASPublicationServeurLicences::SetPortTCP(uint16_t APortTCP) {
  QL_VERIFIER_SEQUENCE(FSequence);
  FPublication->SetPortTCP(APortTCP);
}

void TServiceASPublicationServeurLicences::SetAdresseEcoute(const String& AAdresseEcoute) {
  QL_VERIFIER_SEQUENCE(FSequence);
  FPublication->SetAdresseEcoute(AAdresseEcoute);
}

void TServiceASPublicationServeurLicences::InitialiserParametres() {
  QL_VERIFIER_SEQUENCE(FSequence);
  FPublication->InitialiserParametres();
}

void TServiceASPublicationServeurLicences::MettreEnService(const TypeContexteActivation& AContexte) {
  QL_VERIFIER_SEQUENCE(FSequence);
  FPublication->MettreEnService(AContexte);
}

void TServiceASPublicationServeurLicences::ArreterMiseEnService(const TypeContexteDesactivation& AContexte) {
  QL_VERIFIER_SEQUENCE(FSequence);
  FPublication->ArreterMiseEnService(AContexte);
}

// Fills in only Actif, from the same EstEnService state that makes the user import refuse to run.
TypeInfosEtatServeur TServiceASPublicationServeurLicences::GetInfosEtatServeur() {
  QL_VERIFIER_SEQUENCE(FSequence);
  TypeInfosEtatServeur infos;
  infos.Actif = FPublication->EstEnService();
  return infos;
}

}  // namespace ql
