// Test helpers of the delegation frame: a small protocol built on it, with
// every instantiator the factory registers.
// - TAdaptateurEspacesDeTest names the spaces 1 "Eleves", 2 "Parents" and
//   200 "Direction"; other names raise.
// - TParametresDelegationDeTest, a configuration with one setting of its own,
//   the attribute "Serveur" (compared by EstIdentique, copied by
//   CopierDepuis, written after the base's five values in the binary form);
//   its LireXML asks for a rewrite when the element has "AncienneForme",
//   and gives it an entity-id decoration holding "EntityIdAncien" when the
//   element has that attribute, as an older form carried it.
// - TParametresDelegationMetadataDeTest, the same contributing to the
//   service-provider metadata: an "SPSSODescriptor" whose assertion
//   consumer service is at its "Serveur".
// - TInstanciateurParametresDeTest makes either for the protocol it is
//   given.
// - TDelegationDeTest / TInstanciateurDelegationDeTest: a delegation holding
//   its SSO journal, made for the heavy client only.
// - TInstanciateurClientDeTest: a client keeping its journal.
//
//   TFabriqueDelegationAuthentification::AjouterInstanciateurParametres(
//       daCAS, Creer<test::TInstanciateurParametresDeTest>(daCAS));
#pragma once

#include <utility>

#include "controller/delegation/I_GestionDelegationDAuthentification.h"
#include "controller/delegation/cadre/DelegationAuthentification.h"
#include "controller/delegation/cadre/InstanciateurDelegation.h"
#include "controller/delegation/cadre/ParametresDelegationAuthentification.h"
#include "framework/base/Exception.h"
#include "framework/configuration/XMLUtils.h"
#include "framework/serialisation/MetaInfo.h"
#include "security/I_InstanciateurClientAuthentification.h"

namespace ql::test {

// The two lookups are inverses on the known spaces: 200 gives "Direction", and "Direction" gives
// 200. A space added to one switch must be added to the other, or the round trip between ordinal
// and name breaks.
class TAdaptateurEspacesDeTest final : public TImplemente<TObjetInterfacable, IGenreEspaceAdaptateur> {
 public:
  TAdaptateurEspacesDeTest() : TImplemente(true) {}
  String NomEspace(TypeOrdinalEspace AOrdinal) override {
    switch (AOrdinal) {
      case 1: return u"Eleves";
      case 2: return u"Parents";
      case 200: return u"Direction";
      // An unknown ordinal answers an empty name instead of raising, unlike the lookup by name
      // below. Ordinal 3, for instance, gives an empty string.
      default: return {};
    }
  }
  TypeOrdinalEspace OrdinalEspace(StringView ANom) override {
    if (ANom == u"Eleves") return 1;
    if (ANom == u"Parents") return 2;
    if (ANom == u"Direction") return 200;
    throw EConvertError(u"Espace inconnu");
  }
};

// Each override runs the base's version first and then treats Serveur, so a field added here has
// to be followed through writing, reading, comparing, copying and both binary methods.
class TParametresDelegationDeTest : public TParametresDelegationAuthentification {
  QL_CLASSE(TParametresDelegationDeTest, TParametresDelegationAuthentification)

 public:
  using TParametresDelegationAuthentification::TParametresDelegationAuthentification;

  // AComplet matters to the base's part alone; Serveur is written in both the complete and the
  // reduced form.
  void EcrireXML(const platform::TNoeudXml& ANoeud, bool AComplet) override {
    TParametresDelegationAuthentification::EcrireXML(ANoeud, AComplet);
    TXMLUtils::AffecterAttribut(ANoeud, u"Serveur", Serveur);
  }
  // The answer depends on "AncienneForme" alone. The base's own answer is dropped on purpose
  // through the cast, since the method is nodiscard, so a rewrite the base asks for is not passed
  // on.
  [[nodiscard]] bool LireXML(const platform::TNoeudXml& ANoeud, int32_t AVersion) override {
    static_cast<void>(TParametresDelegationAuthentification::LireXML(ANoeud, AVersion));
    Serveur = TXMLUtils::ValeurAttribut(ANoeud, u"Serveur");
    // Presence is tested, not content: an empty "EntityIdAncien" still adds a decoration, holding
    // an empty entity id. The attribute does not ask for a rewrite by itself; an element having it
    // without "AncienneForme" still answers false.
    if (ANoeud.AAttribut("EntityIdAncien"))
      AjouterDecoration(IDecorationParametresAvecEntityId::IID,
                        Creer<TDecorationParametresAvecEntityId>(TXMLUtils::ValeurAttribut(ANoeud, u"EntityIdAncien")));
    return ANoeud.AAttribut("AncienneForme");
  }
  // The order of the two operands matters. The cast to a reference raises std::bad_cast for a
  // configuration of another class, and the short-circuit keeps it from running once the base has
  // found a difference.
  [[nodiscard]] bool EstIdentique(const IPtr<IParametresDelegationAuthentification>& AAutre) override {
    return TParametresDelegationAuthentification::EstIdentique(AAutre) &&
           dynamic_cast<TParametresDelegationDeTest&>(*AAutre).Serveur == Serveur;
  }
  void CopierDepuis(const IPtr<IParametresDelegationAuthentification>& ASource) override {
    TParametresDelegationAuthentification::CopierDepuis(ASource);
    // The source must be of this class or derived from it, otherwise the cast raises
    // std::bad_cast. The metadata variant qualifies, so plain and metadata configurations can be
    // copied into each other.
    Serveur = dynamic_cast<TParametresDelegationDeTest&>(*ASource).Serveur;
  }
  // The binary form carries no field name here, so Deserialiser must read in exactly this order:
  // the base's values, then Serveur as the last string.
  void Serialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) override {
    TParametresDelegationAuthentification::Serialiser(AFormateur, AFormat);
    AFormateur.EcrireString(Serveur);
  }
  void Deserialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) override {
    TParametresDelegationAuthentification::Deserialiser(AFormateur, AFormat);
    Serveur = AFormateur.LireString();
  }

  String Serveur;

 protected:
  // Defined further down, because it creates the registry's instantiator, whose class in turn
  // needs this one complete.
  void DeclarerInstanciateur(const IPtr<IMetaInfoClasse>& AMetaInfo) override;
};

// What the class's registry entry creates a configuration with, for the
// readers of the binary form.
class TInstanciateurObjetParametresDeTest final : public TCustomInstanciateur {
 public:
  TInstanciateurObjetParametresDeTest() : TCustomInstanciateur(TParametresDelegationDeTest::ClassInfo()) {}
  // A configuration made for the binary readers has no space adapter, unlike those of
  // TInstanciateurParametresDeTest, which receive the one it was given.
  TObject* Instancier() override { return Nouveau<TParametresDelegationDeTest>(nullptr); }
};

// The definition sits in a header outside its class, so it must be inline; otherwise two test
// sources including it would each define the function and fail to link.
inline void TParametresDelegationDeTest::DeclarerInstanciateur(const IPtr<IMetaInfoClasse>& AMetaInfo) {
  AMetaInfo->AttacherExtension(IInstanciateur::IID, Creer<TInstanciateurObjetParametresDeTest>().Get());
}

// It adds the metadata interface on top of the plain configuration and has no field of its own, so
// reading, copying and comparing stay those of the parent.
class TParametresDelegationMetadataDeTest final
    : public TImplemente<TParametresDelegationDeTest, IAlimentationMetadata> {
  QL_CLASSE(TParametresDelegationMetadataDeTest, TParametresDelegationDeTest)

 public:
  using TImplemente::TImplemente;

  // The certificate parameter is left unnamed because no key is published. With Serveur set to
  // "srv1", the parent node receives an SPSSODescriptor containing one AssertionConsumerService
  // whose Location is "srv1" and index "0".
  void AlimenterMetadata(const platform::TNoeudXml& ANoeudPere, const IPtr<ICertificat>&) override {
    const platform::TNoeudXml sp = TXMLUtils::AjouterNoeudFilsNS(ANoeudPere, kEspaceNomsMetadataSaml, u"SPSSODescriptor");
    TXMLUtils::AffecterAttribut(sp, u"protocolSupportEnumeration", u"urn:oasis:names:tc:SAML:2.0:protocol");
    const platform::TNoeudXml acs = TXMLUtils::AjouterNoeudFilsNS(sp, kEspaceNomsMetadataSaml, u"AssertionConsumerService");
    TXMLUtils::AffecterAttribut(acs, u"Binding", u"urn:oasis:names:tc:SAML:2.0:bindings:HTTP-POST");
    TXMLUtils::AffecterAttribut(acs, u"Location", Serveur);
    TXMLUtils::AffecterAttribut(acs, u"index", u"0");
  }
};

class TInstanciateurParametresDeTest final
    : public TImplemente<TObjetInterfacable, IInstanciateurParametresDelegationAuthentification> {
 public:
  // AAvecMetadata: the configurations contribute to the metadata.
  explicit TInstanciateurParametresDeTest(TypeDelegationAuthentification AProtocole,
                                          IPtr<IGenreEspaceAdaptateur> AAdaptateur = nullptr,
                                          bool AAvecMetadata = false)
      : TImplemente(true), FProtocole(AProtocole), FAdaptateur(std::move(AAdaptateur)), FAvecMetadata(AAvecMetadata) {}

  IPtr<IParametresDelegationAuthentification> Instancier(const TGUID& AIdParametres, StringView ANom,
                                                         const TGUID& AIdSourceIdentifiant) override {
    // Counted before anything is created, so a test can tell from the total how often it was
    // called, even if a later step raises.
    ++Instanciations;
    // The explicit conversion gives both branches of the conditional the same pointer type.
    // FAdaptateur is passed without being moved, since the instantiator keeps it for later calls.
    const IPtr<TParametresDelegationDeTest> parametres =
        FAvecMetadata ? IPtr<TParametresDelegationDeTest>(Creer<TParametresDelegationMetadataDeTest>(FAdaptateur))
                      : Creer<TParametresDelegationDeTest>(FAdaptateur);
    // The configuration class does not fix its protocol; it comes from the instantiator. That lets
    // one class be registered under several protocols, with one instantiator for each.
    parametres->SetProtocole(FProtocole);
    parametres->Initialiser(AIdParametres, ANom, AIdSourceIdentifiant);
    return parametres;
  }

  int Instanciations = 0;

 private:
  TypeDelegationAuthentification FProtocole;
  IPtr<IGenreEspaceAdaptateur> FAdaptateur;
  bool FAvecMetadata;
};

// Both ways of identifying answer null, so this delegation serves to check creation and the
// journal, not the outcome of a login.
class TDelegationDeTest final : public TDelegationAuthentification {
 public:
  TDelegationDeTest(const IPtr<IParametresDelegationAuthentification>& AParametres, IPtr<ICustomJournal> AJournal)
      : TDelegationAuthentification(AParametres), FJournal(std::move(AJournal)) {}

  // Gives the journal received at construction, the same one at each call, or null if none was
  // given.
  IPtr<ICustomJournal> GetJournal() override { return FJournal; }
  IPtr<IResultatIdentification> Identifier(const IPtr<IInformationsIdentificationUtilisateur>&) override {
    return nullptr;
  }
  IPtr<IResultatIdentification> IdentifierDepuisVecteur(const TypeVecteurIdentite&,
                                                        const IPtr<IInformationsConnexionProduit>&) override {
    return nullptr;
  }

 private:
  IPtr<ICustomJournal> FJournal;
};

class TInstanciateurDelegationDeTest final : public TInstanciateurDelegation {
 public:
  using TInstanciateurDelegation::TInstanciateurDelegation;

 protected:
  IPtr<TDelegationAuthentification> CreerDelegation(TypeDelegationClient ADelegationClient,
                                                    const IPtr<IParametresDelegationAuthentification>& AParametres,
                                                    const IPtr<IParametresCommunDelegationAuthentification>&) override {
    // Any client kind other than dcLourd gets null, which lets tests follow the case of a protocol
    // that has no delegation for a kind. No journal is created in that case.
    if (ADelegationClient != dcLourd) return nullptr;
    return Creer<TDelegationDeTest>(AParametres, CreerJournal(AParametres));
  }
};

class TInstanciateurClientDeTest final
    : public TImplemente<TObjetInterfacable, IInstanciateurClientAuthentification> {
 public:
  TInstanciateurClientDeTest() : TImplemente(true) {}
  TObjetPossede<TClientAuthentification> Instancier(const IPtr<IParametresASDelegation>& AParametres,
                                                    IPtr<ICustomJournal> AJournal) override {
    // The configuration is retained for the test to inspect and does not reach the client, which
    // gets the journal alone. A second call replaces the first one's configuration.
    Parametres = AParametres;
    return CreerPossede<TClientAuthentification>(std::move(AJournal));
  }

  IPtr<IParametresASDelegation> Parametres;
};

}  // namespace ql::test
