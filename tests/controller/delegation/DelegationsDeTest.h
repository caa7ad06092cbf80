// Test helpers of the authentication delegations:
// - TDelegationWsFedDeTest, a WS-Federation delegation answering the
//   metadata text the test gives;
// - TGestionDelegationDAuthentificationDeTest, a delegation manager handing
//   out the delegations the test chose, by client kind and protocol (none
//   for any other pair); its other operations keep what they are given, and
//   it notes the making and removing of delegations (which fail on demand).
//
//   const auto gestion = Creer<test::TGestionDelegationDAuthentificationDeTest>();
//   gestion->Choisir(dcLourd, daWsFed, Creer<test::TDelegationWsFedDeTest>(u"<EntityDescriptor/>"));
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "controller/delegation/cadre/I_DelegationAuthentification.h"
#include "controller/delegation/I_GestionDelegationDAuthentification.h"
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
  String GetMetadonnees() override { return Metadonnees; }

  TGUID Id = QL_GUID("{5C1D0E7A-0000-4000-8000-00000000FED1}");
  String Metadonnees;
};

class TGestionDelegationDAuthentificationDeTest final
    : public TImplemente<TObjetInterfacable, IGestionDelegationDAuthentification> {
 public:
  TGestionDelegationDAuthentificationDeTest() : TImplemente(true) {}

  // ADelegation (nil: none) is the one chosen for that client kind and
  // protocol.
  void Choisir(TypeDelegationClient ATypeClient, TypeDelegationAuthentification AProtocole,
               IPtr<IDelegationAuthentification> ADelegation) {
    FDelegations[{ATypeClient, AProtocole}] = std::move(ADelegation);
  }

  void Fermer(bool) override {}
  void SetCertificat(IPtr<ICertificat> ACertificat) override { Certificat = std::move(ACertificat); }
  std::vector<uint8_t> GetEmpreinteCertificat() override { return {}; }
  String GetUrlPubliqueModele(TypeDelegationAuthentification AProtocole) override {
    return UrlsPubliquesModeles[AProtocole];
  }
  void SetUrlPubliqueModele(TypeDelegationAuthentification AProtocole, StringView AUrl) override {
    UrlsPubliquesModeles[AProtocole] = String(AUrl);
  }
  IPtr<IDelegationAuthentification> GetDelegation(TypeDelegationClient ATypeClient,
                                                  TypeDelegationAuthentification AProtocole) override {
    const auto trouvee = FDelegations.find({ATypeClient, AProtocole});
    return trouvee == FDelegations.end() ? nullptr : trouvee->second;
  }
  // Notes the call ("Instancier(0)", "Retirer(0)"); raises Echec when it
  // is set.
  void InstancierDelegationsActives(TypeDelegationClient ATypeClient) override {
    Appels.push_back("Instancier(" + std::to_string(static_cast<int>(ATypeClient)) + ")");
    if (!Echec.empty()) throw Exception(Echec);
  }
  void RetirerDelegations(TypeDelegationClient ATypeClient) override {
    Appels.push_back("Retirer(" + std::to_string(static_cast<int>(ATypeClient)) + ")");
  }

  IPtr<ICertificat> Certificat;
  std::map<TypeDelegationAuthentification, String> UrlsPubliquesModeles;
  std::vector<std::string> Appels;
  String Echec;

 private:
  std::map<std::pair<TypeDelegationClient, TypeDelegationAuthentification>, IPtr<IDelegationAuthentification>>
      FDelegations;
};

}  // namespace ql::test
