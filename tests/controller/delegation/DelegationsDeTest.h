// Test helpers of the authentication delegations:
// - TDelegationWsFedDeTest, a WS-Federation delegation answering the
//   metadata text the test gives;
// - TGestionDelegationDAuthentificationDeTest, the delegation holder in
//   memory (no settings file) handing out, by client kind and protocol,
//   the delegations the test chose (none for any other pair).
//
//   const auto gestion = Creer<test::TGestionDelegationDAuthentificationDeTest>();
//   gestion->Choisir(dcLourd, daWsFed, Creer<test::TDelegationWsFedDeTest>(u"<EntityDescriptor/>"));
#pragma once

#include <map>
#include <utility>

#include "controller/delegation/cadre/I_DelegationAuthentification.h"
#include "controller/delegation/CommunDelegationDAuthentification.h"
#include "controller/delegation/wsfed/ClientWsFed.h"
#include "framework/base/Exception.h"
#include "framework/objets/ObjetInterfacable.h"

namespace ql::test {

class TDelegationWsFedDeTest final : public TImplemente<TObjetInterfacable, IDelegationAuthentificationWsFed> {
 public:
  explicit TDelegationWsFedDeTest(String AMetadonnees) : TImplemente(true), Metadonnees(std::move(AMetadonnees)) {}

  TGUID GetId() override { return Id; }
  TypeDelegationAuthentification GetProtocole() override { return daWsFed; }
  String GetNom() override { return u"WS-Federation de test"; }
  TGUID GetIdSourceIdentifiant() override { return {}; }
  IPtr<ICustomJournal> GetJournal() override { return nullptr; }
  void AjouterDecoration(const TGUID&, const IPtr<IInterface>&) override {}
  IPtr<IResultatIdentification> Identifier(const IPtr<IInformationsIdentificationUtilisateur>&) override {
    return nullptr;
  }
  IPtr<IResultatIdentification> IdentifierDepuisVecteur(const TypeVecteurIdentite&,
                                                        const IPtr<IInformationsConnexionProduit>&) override {
    return nullptr;
  }
  String GetFederationMetadata() override { return Metadonnees; }
  TClientWsFed* GetClient() override { return nullptr; }
  void SetClient(TObjetPossede<TClientWsFed>) override {}
  TypeParamAuthWsFed GetParamAuthWsFed() override { return {}; }
  IPtr<ICertificat> GetCertificatChiffrement() override { return nullptr; }
  std::vector<IPtr<ICertificat>> GetCertificatsSignature() override { return {}; }
  String GetUrlService() override { return {}; }
  String GetUrlConnexion(StringView) override { return {}; }

  TGUID Id = QL_GUID("{5C1D0E7A-0000-4000-8000-00000000FED1}");
  String Metadonnees;
};

class TGestionDelegationDAuthentificationDeTest final : public TCommunDelegationDAuthentification {
 public:
  // In memory: no settings file, no journal.
  TGestionDelegationDAuthentificationDeTest() : TCommunDelegationDAuthentification(nullptr, nullptr, nullptr, nullptr) {}

  // ADelegation (nil: none) is the one chosen for that client kind and
  // protocol.
  void Choisir(TypeDelegationClient ATypeClient, TypeDelegationAuthentification AProtocole,
               IPtr<IDelegationAuthentification> ADelegation) {
    FDelegations[{ATypeClient, AProtocole}] = std::move(ADelegation);
  }

  IPtr<IDelegationAuthentification> GetDelegation(TypeDelegationClient ATypeClient,
                                                  TypeDelegationAuthentification AProtocole) override {
    const auto trouvee = FDelegations.find({ATypeClient, AProtocole});
    return trouvee == FDelegations.end() ? nullptr : trouvee->second;
  }

 private:
  std::map<std::pair<TypeDelegationClient, TypeDelegationAuthentification>, IPtr<IDelegationAuthentification>>
      FDelegations;
};

}  // namespace ql::test
