/*
 * Reads and sets, for the SOAP services, what the delegation manager holds; the classes here keep
 * no state but their pointer to it.
 */
#include "controller/administration/AuxSWGestionDelegations.h"

#include "framework/configuration/ImplMagasinCertificats.h"
#include "security/delegation/DecorationsParametresDelegation.h"

namespace ql {

void TAuxSWGestionDelegationsAuthentification::AffecterEmpreinteCertificat(const std::vector<uint8_t>& AEmpreinte) {
  // The same thumbprint again returns before the certificate lookup and leaves the manager
  // untouched.
  if (FGestionDelegation->GetEmpreinteCertificat() == AEmpreinte) return;
  FGestionDelegation->SetCertificat(THlpCertificat::CertificatParEmpreinte(AEmpreinte));
}

}  // namespace ql

namespace ql {

String TAuxSWGestionWsFedCastellan::GetUrlDeService(const TGUID& AIdParametres) {
  if (!FGestionDelegation) return String();
  // Parameters that do not offer a service URL of their own fall back to the manager's
  // WS-Federation template.
  const auto service =
      Interroger<IDecorationParametresAvecUrlDeService>(FGestionDelegation->GetParametres(daWsFed, AIdParametres));
  if (service) return service->GetUrlDeService();
  return FGestionDelegation->GetUrlPubliqueModele(daWsFed);
}

std::vector<TCorrespProfilsUtilisateurGroupes> TAuxSWGestionWsFedCastellan::GetCorrespondancesProfils(
    const TypeParamAuthWsFed& AParamAuthWsFed) {
  std::vector<TCorrespProfilsUtilisateurGroupes> correspondances;
  for (const TypeProfilUtilisateurCas profil : {pucPersonnelsAdministratifs, pucPersonnelsTechniques}) {
    String groupes = JoindreValeursFiltre(AParamAuthWsFed.FiltresGroupes[profil].Valeurs);
    // A profile without groups gives no entry: with only pucPersonnelsTechniques filled, the
    // result holds one element. The cast below relies on both enumerations numbering these
    // profiles alike.
    if (groupes.empty()) continue;
    correspondances.push_back({static_cast<TypeProfilUtilisateurSvcW>(profil), std::move(groupes)});
  }
  return correspondances;
}

}  // namespace ql
