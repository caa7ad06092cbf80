#include "controller/delegation/GestionDelegationDAuthentificationMaitre.h"

#include "framework/base/Format.h"
#include "framework/configuration/ImplMagasinCertificats.h"
#include "framework/texte/ConversionChaine.h"

namespace ql {

TGestionDelegationDAuthentificationMaitre::TGestionDelegationDAuthentificationMaitre(
    IPtr<IPersistanceParametresApplicatif> APersistance, IPtr<ICustomJournal> AJournalDelegation,
    IPtr<IGestionSourcesIdentifiantsDelegation> ASources)
    : TImplemente(true),
      FPersistance(std::move(APersistance)),
      FJournalDelegation(std::move(AJournalDelegation)),
      FSources(std::move(ASources)) {}

void TGestionDelegationDAuthentificationMaitre::SetCertificat(IPtr<ICertificat> ACertificat) {
  FCertificat = std::move(ACertificat);
  FAppels.Noter(FCertificat ? "SetCertificat(" + StringVersUtf8(TableauOctetsEnHexa(GetEmpreinteCertificat(), true)) + ")"
                            : std::string("SetCertificat(nil)"));
}

std::vector<uint8_t> TGestionDelegationDAuthentificationMaitre::GetEmpreinteCertificat() {
  return THlpCertificat::EmpreinteDeCertificat(FCertificat, kAlgorithmeEmpreinteSHA1);
}

String TGestionDelegationDAuthentificationMaitre::GetUrlPubliqueModele(TypeDelegationAuthentification AProtocole) {
  const auto trouve = FUrlsPubliquesModeles.find(AProtocole);
  return trouve != FUrlsPubliquesModeles.end() ? trouve->second : String();
}

void TGestionDelegationDAuthentificationMaitre::SetUrlPubliqueModele(TypeDelegationAuthentification AProtocole,
                                                                     StringView AUrl) {
  FUrlsPubliquesModeles[AProtocole] = String(AUrl);
  if (FJournalDelegation)
    FJournalDelegation->Ecrire(
        Format(GestionDelegationDAuthentificationMaitre_RS_SetUrlPubliqueModele_SS, NomTypeDelegation(AProtocole), AUrl));
  FAppels.Noter("SetUrlPubliqueModele(" + StringVersUtf8(NomTypeDelegation(AProtocole)) + ", " + StringVersUtf8(AUrl) +
                ")");
}

}  // namespace ql
