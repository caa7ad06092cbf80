/*
 * Checks how route steps are turned into bytes and back, how two interlocutors exchange routing
 * records, how one is found by its roles, and how one without a routing table behaves. Ecrire and
 * Lire each build their own binary formatter, so writing and reading are compared with the same
 * literal bytes independently of each other. TInterlocuteurRoutant adds a table of received
 * records to the plain test intermediary, and linking and unlinking are judged by what that table
 * holds afterwards. Several tests change one object step by step, so the order of their lines
 * matters.
 */
#include "framework/invocation/interlocuteurs/Interlocuteurs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

#include "framework/base/Flux.h"
#include "framework/base/ValeurJson.h"
#include "framework/invocation/interlocuteurs/InterlocuteurSansRoutage.h"
#include "framework/serialisation/BinaryFormatter.h"
#include "framework/serialisation/MetaInfo.h"
#include "framework/serialisation/resultats/RefJsonObject.h"
#include "tests/commun/MessageLeve.h"

namespace ql::test_Interlocuteurs {
namespace {

using TOctets = std::vector<uint8_t>;

// Sixteen different bytes, 01 to 10 in hexadecimal, so that any byte written out of place shows up
// in the expected lists.
constexpr TGUID kIdentifiant = QL_GUID("{01020304-0506-0708-090A-0B0C0D0E0F10}");

// An intermediary known by its protection information.
class TIntermediaireDeTest : public TInterlocuteurSansRoutage {
 public:
  explicit TIntermediaireDeTest(IPtr<IRefJsonObject> AProtection)
      : TInterlocuteurSansRoutage(true), FProtection(std::move(AProtection)) {}
  IPtr<IRefJsonObject> GetInfoProtection() override { return FProtection; }
  IPtr<IGestionnaireReponsesServicesInvocables> GetGestionnaireReponses() override { return nullptr; }
  IPtr<IInvocateurService> CreerInvocateurCallback(int32_t) override { return nullptr; }
  IPtr<IGestionDonneesAnnexes> GetGestionDonneesAnnexes() override { return Annexes; }
  TListeProxiesServicesInvocables* GetServices() override { return nullptr; }

  // Public and empty at first, so that a test can attach a manager after construction; the getter
  // reads it afresh on every call.
  IPtr<IGestionDonneesAnnexes> Annexes;

 private:
  IPtr<IRefJsonObject> FProtection;
};

// Writes the authorisation word it is given as its annex data.
class TAnnexesAutorisations : public TImplemente<TObjetInterfacable, IGestionDonneesAnnexes> {
 public:
  TAnnexesAutorisations() : TImplemente(true) {}
  void Ecrire(IFormatter& AFormateur, uint32_t AAutorisations) override {
    // The cast keeps the 32 bits as they are: 0x1234 goes out as 34 12 00 00, low byte first.
    AFormateur.EcrireInteger(static_cast<int32_t>(AAutorisations));
  }
  IPtr<ITransactionBackendServices> Lire(IFormatter&, uint32_t) override { return nullptr; }
};

// Gives the formatter no stream and afterwards takes the bytes from the one it holds. The
// static_cast is unchecked, so this relies on that stream being a TMemoryStream.
TOctets Ecrire(const TypeInfoEtapeItineraire& AEtape) {
  IPtr<IBinaryFormatter> formateur = Creer<TBinaryFormatter>(TEncoding::UTF8(), nullptr, true);
  AEtape.SerialiserDans(*formateur);
  return static_cast<TMemoryStream*>(formateur->GetFlux())->Bytes();
}

// Reads into a step whose Interlocuteur is already filled, so that callers can check that reading
// clears it. An exception from the reading passes straight to the caller, which the test of bad
// input uses.
TypeInfoEtapeItineraire Lire(const TOctets& AOctets) {
  IPtr<IBinaryFormatter> formateur = Creer<TBinaryFormatter>(TEncoding::UTF8(), new TBytesStream(AOctets), true);
  TypeInfoEtapeItineraire etape;
  etape.Interlocuteur = Creer<TIntermediaireDeTest>(nullptr);  // dropped by the reading
  etape.DeserialiserDepuis(*formateur);
  // The whole input must be consumed, or whatever follows a step in a longer stream would be read
  // from the wrong place. EXPECT is needed because ASSERT cannot be used in a function that
  // returns a value.
  EXPECT_EQ(formateur->GetFlux()->GetPosition(), static_cast<int64_t>(AOctets.size()));
  return etape;
}

TEST(Interlocuteurs, RouteStepsTravelAsTheirBytes) {
  {
    SCOPED_TRACE("an intermediary without protection information");
    const TypeInfoEtapeItineraire etape =
        TypeInfoEtapeItineraire::CreerPourIntermediaire(Creer<TIntermediaireDeTest>(nullptr));
    EXPECT_FALSE(etape.EstInterlocuteur);
    // Four bytes of text length, zero here as there is no protection information, then one byte
    // for EstInterlocuteur. As that flag is 0, no identifier follows.
    EXPECT_EQ(Ecrire(etape), (TOctets{0, 0, 0, 0, 0}));
    const TypeInfoEtapeItineraire relue = Lire(TOctets{0, 0, 0, 0, 0});
    EXPECT_FALSE(relue.InfoProtection_);
    EXPECT_FALSE(relue.EstInterlocuteur);
    EXPECT_EQ(relue.IDInterlocuteur, TGUID{});
    EXPECT_FALSE(relue.Interlocuteur);
  }
  {
    SCOPED_TRACE("an interlocutor");
    TypeInfoEtapeItineraire etape;
    etape.EstInterlocuteur = true;
    etape.IDInterlocuteur = kIdentifiant;
    // Length 0, flag 1, then the sixteen bytes of the identifier. Its first three fields go low
    // byte first, so 01020304 becomes 4, 3, 2, 1 and 0506 becomes 6, 5; the last eight bytes keep
    // their order. That makes 4 + 1 + 16 = 21 bytes.
    const TOctets attendu{0, 0, 0, 0, 1, 4, 3, 2, 1, 6, 5, 8, 7, 9, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F, 0x10};
    EXPECT_EQ(Ecrire(etape), attendu);
    const TypeInfoEtapeItineraire relue = Lire(attendu);
    EXPECT_TRUE(relue.EstInterlocuteur);
    EXPECT_EQ(relue.IDInterlocuteur, kIdentifiant);
    EXPECT_FALSE(relue.Interlocuteur);
  }
  {
    SCOPED_TRACE("protection information {\"a\":1}");
    const TypeInfoEtapeItineraire etape =
        TypeInfoEtapeItineraire::CreerPourIntermediaire(Creer<TIntermediaireDeTest>(RefJsonObjectDepuisChaine(u"{\"a\":1}")));
    // Length 7, low byte first, then the seven UTF-8 bytes of the text without a terminator, then
    // the flag 0.
    const TOctets attendu{7, 0, 0, 0, 0x7B, 0x22, 0x61, 0x22, 0x3A, 0x31, 0x7D, 0};
    EXPECT_EQ(Ecrire(etape), attendu);
    const TypeInfoEtapeItineraire relue = Lire(attendu);
    EXPECT_EQ(RefJsonObjectEnChaine(relue.InfoProtection_), u"{\"a\":1}");
  }
  {
    SCOPED_TRACE("an interlocutor's step names it");
    IPtr<TIntermediaireDeTest> interlocuteur = Creer<TIntermediaireDeTest>(nullptr);
    const TypeInfoEtapeItineraire etape = TypeInfoEtapeItineraire::CreerPourInterlocuteur(interlocuteur);
    EXPECT_TRUE(etape.EstInterlocuteur);
    EXPECT_EQ(etape.IDInterlocuteur, interlocuteur->GetIdentifiant());
    EXPECT_EQ(etape.Interlocuteur.Get(), static_cast<IInterlocuteur*>(interlocuteur.Get()));
  }
}

TEST(Interlocuteurs, HostileProtectionInformationFailsCleanly) {
  // A JSON text that is not an object: the cast error.
  const TOctets tableau{3, 0, 0, 0, 0x5B, 0x31, 0x5D, 0};
  // The three bytes of text are [1], which is valid JSON but an array. The exception leaves Lire
  // before its check of the position.
  EXPECT_THROW(Lire(tableau), EInvalidCast);
  // A length beyond the bytes that remain fails before anything is allocated.
  struct TCas {
    const char* Nom;
    TOctets Octets;
  };
  // The length is read low byte first, so 0, 0, 0, 0x80 is 2^31, which a signed 32-bit integer
  // would hold as a negative number, and four 0xFF would become -1. The last case stops after two
  // of the four length bytes. All of them must end in the same read error.
  for (const TCas& cas : {TCas{"one byte more than there is", {8, 0, 0, 0, 0x7B, 0x7D, 0}},
                          TCas{"2 GiB", {0, 0, 0, 0x80}}, TCas{"4 GiB - 1", {0xFF, 0xFF, 0xFF, 0xFF, 0}},
                          TCas{"a cut length", {1, 0}}}) {
    SCOPED_TRACE(cas.Nom);
    // Built outside the lambda, so that the expected error can come from the reading alone and not
    // from setting up the formatter.
    IPtr<IBinaryFormatter> formateur = Creer<TBinaryFormatter>(TEncoding::UTF8(), new TBytesStream(cas.Octets), true);
    TypeInfoEtapeItineraire etape;
    EXPECT_EQ(MessageLeve<EReadError>([&] { etape.DeserialiserDepuis(*formateur); }), u"Erreur de lecture du flux");
  }
}

// An interlocutor with a routing table of records per sender.
class TInterlocuteurRoutant : public TIntermediaireDeTest {
 public:
  // Roles are a mask of bits, so one interlocutor can play several: 0x06 is 0x02 and 0x04
  // together.
  TInterlocuteurRoutant(uint32_t ARoles, bool AActif) : TIntermediaireDeTest(nullptr), FActif(AActif) { SetRoles(ARoles); }

  bool EstActif() override { return FActif; }
  std::vector<IPtr<IInterlocuteur>> GetInterlocuteursConnectes() override { return Connectes; }
  TableauInfosInterlocuteursConnectes GetInfosInterlocuteursConnectes(const IPtr<IInterlocuteur>&,
                                                                      bool AAvecEtapePropre) override {
    // Announces a single record, its own, whoever asks. The list therefore always has an element 0
    // to which the next line can add the step.
    TableauInfosInterlocuteursConnectes infos{TypeInfoInterlocuteurConnecte::Create(GetIdentifiant(), nullptr, TGUID{}, {}, false)};
    if (AAvecEtapePropre) infos[0].InfoItineraire.push_back(TypeInfoEtapeItineraire::CreerPourInterlocuteur(this));
    return infos;
  }
  void AjouterInfosInterlocuteursConnectes(const IPtr<IInterlocuteur>& ADe, const TableauInfosInterlocuteursConnectes& AInfos,
                                           bool AVerifierCanal) override {
    EXPECT_FALSE(AVerifierCanal);
    // Thrown before anything is stored, so the refusing side has nothing to undo; whatever the
    // other side may have received must be gone once linking has failed.
    if (RefuserAjout) throw Exception(u"route refusée");
    for (const TypeInfoInterlocuteurConnecte& info : AInfos) Recus[ADe->GetIdentifiant()].push_back(info.Identifiant);
  }
  void SupprimerInfosInterlocuteursConnectes(const IPtr<IInterlocuteur>& ADe,
                                             const TableauInfosInterlocuteursConnectes& AInfos) override {
    std::vector<TGUID>& recus = Recus[ADe->GetIdentifiant()];
    // Removes every copy of the identifier, whereas adding appends without looking for duplicates.
    for (const TypeInfoInterlocuteurConnecte& info : AInfos) std::erase(recus, info.Identifiant);
    // The lookup above creates an entry for an unknown sender. Dropping empty entries keeps
    // Recus.empty() meaning that no record from anyone is left.
    if (recus.empty()) Recus.erase(ADe->GetIdentifiant());
  }

  std::vector<IPtr<IInterlocuteur>> Connectes;
  // Identifiers of the records received, grouped under the identifier of the interlocutor that
  // sent them.
  std::map<TGUID, std::vector<TGUID>> Recus;
  bool RefuserAjout = false;

 private:
  bool FActif;
};

TEST(Interlocuteurs, LinkingExchangesRecordsOrLeavesBothSidesAsTheyWere) {
  IPtr<TInterlocuteurRoutant> a = Creer<TInterlocuteurRoutant>(1, true);
  IPtr<TInterlocuteurRoutant> b = Creer<TInterlocuteurRoutant>(2, true);
  IPtr<TInterlocuteurRoutant> inactif = Creer<TInterlocuteurRoutant>(4, false);

  // Tried in both argument orders, because the inactive side may be either one: linking then does
  // nothing and raises no error.
  EXPECT_NO_THROW(RelierInterlocuteurs(a, inactif));
  EXPECT_NO_THROW(RelierInterlocuteurs(inactif, a));
  EXPECT_TRUE(a->Recus.empty());
  EXPECT_TRUE(inactif->Recus.empty());

  b->RefuserAjout = true;
  EXPECT_EQ(MessageLeve([&] { RelierInterlocuteurs(a, b); }), u"route refusée");
  EXPECT_TRUE(a->Recus.empty());
  EXPECT_TRUE(b->Recus.empty());

  b->RefuserAjout = false;
  RelierInterlocuteurs(a, b);
  // One sender with one record on each side: a holds b's identifier under b, and b holds a's under
  // a.
  EXPECT_EQ(a->Recus, (std::map<TGUID, std::vector<TGUID>>{{b->GetIdentifiant(), {b->GetIdentifiant()}}}));
  EXPECT_EQ(b->Recus, (std::map<TGUID, std::vector<TGUID>>{{a->GetIdentifiant(), {a->GetIdentifiant()}}}));
  DelierInterlocuteurs(a, b);
  EXPECT_TRUE(a->Recus.empty());
  EXPECT_TRUE(b->Recus.empty());
}

TEST(Interlocuteurs, FindingByRoles) {
  IPtr<TInterlocuteurRoutant> local = Creer<TInterlocuteurRoutant>(0x01, true);
  IPtr<TInterlocuteurRoutant> donnees = Creer<TInterlocuteurRoutant>(0x06, true);
  IPtr<TInterlocuteurRoutant> utilisateurs = Creer<TInterlocuteurRoutant>(0x0C, true);
  local->Connectes = {donnees, utilisateurs};

  EXPECT_EQ(ChercherInterlocuteurConnecteParRoles(local, 0x08).Get(), static_cast<IInterlocuteur*>(utilisateurs.Get()));
  // Both connected interlocutors have the bit 0x04, since 0x06 and 0x0C share it; the first in the
  // list is returned.
  EXPECT_EQ(ChercherInterlocuteurConnecteParRoles(local, 0x04).Get(), static_cast<IInterlocuteur*>(donnees.Get()));
  EXPECT_FALSE(ChercherInterlocuteurConnecteParRoles(local, 0x10));
  EXPECT_FALSE(ChercherInterlocuteurConnecteParRoles(nullptr, 0x08));
  // Same search as above, but finding nothing raises an error here instead of returning an empty
  // pointer.
  EXPECT_EQ(MessageLeve([&] { GetInterlocuteurConnecteParRoles(local, 0x10); }), u"Interlocuteur non trouvé.");

  IPtr<IFournisseurInterlocuteur> fournisseur = Creer<TFournisseurInterlocuteur>(local);
  // Its own interlocutor plays the role: answered without searching.
  local->Connectes = {nullptr};
  // One common bit is enough: 0x03 asks for two roles and local has just 0x01.
  EXPECT_EQ(fournisseur->GetInterlocuteur(0x03).Get(), static_cast<IInterlocuteur*>(local.Get()));
  local->Connectes = {donnees, utilisateurs};
  // 0x08 shares no bit with local's 0x01, so the connected ones are searched. The provider sees
  // the list as it is now, not as it was when the provider was created.
  EXPECT_EQ(fournisseur->GetInterlocuteur(0x08).Get(), static_cast<IInterlocuteur*>(utilisateurs.Get()));
  EXPECT_FALSE(fournisseur->ChercherInterlocuteur(0x10));
  EXPECT_EQ(MessageLeve([&] { fournisseur->GetInterlocuteur(0x10); }), u"Interlocuteur non trouvé.");
}

TEST(Interlocuteurs, WithoutRoutingTableNothingIsRouted) {
  IPtr<TIntermediaireDeTest> direct = Creer<TIntermediaireDeTest>(nullptr);
  EXPECT_FALSE(direct->EstActif());
  EXPECT_NE(direct->GetIdentifiant(), TGUID{});
  // With no routing in between, the remote identifier is simply its own.
  EXPECT_EQ(direct->GetIdentifiantDistant(), direct->GetIdentifiant());
  EXPECT_TRUE(direct->GetItineraire(kIdentifiant).empty());
  EXPECT_EQ(MessageLeve([&] { direct->ActiverChiffrement(kIdentifiant, kIdentifiant, kIdentifiant, {1}); }),
            u"L'interlocuteur n'a pas de table de routage.");
  // The class is looked up by its name as text, so a missing registration shows up here and not at
  // compile time.
  EXPECT_TRUE(TSingletonMetaInfo::GetMetaInfoParNom(u"EInterruptionAttenteReponse"));
}

TEST(Interlocuteurs, WithoutRoutingTableNotificationsFollowTheTargetAndAnnexDataTheManager) {
  IPtr<TIntermediaireDeTest> direct = Creer<TIntermediaireDeTest>(nullptr);
  EXPECT_EQ(direct->GetIdAppelant(), TGUID{});
  direct->SetIdAppelant(kIdentifiant);
  EXPECT_EQ(direct->GetIdAppelant(), kIdentifiant);
  EXPECT_TRUE(direct->IdentifiantsImages().empty());
  const TGUID autre = CreerGUID();
  // No target: every notification may go.
  EXPECT_TRUE(direct->AutoriserEnvoiNotification(autre, kMessageNotificationCiblee));
  direct->SetIdCibleNotification(kIdentifiant);
  EXPECT_EQ(direct->GetIdCibleNotification(), kIdentifiant);
  // Once a target is set, a message carrying the targeted flag goes to that identifier alone,
  // while a message without the flag, 0 below, still goes to others.
  EXPECT_FALSE(direct->AutoriserEnvoiNotification(autre, kMessageNotificationCiblee));
  EXPECT_TRUE(direct->AutoriserEnvoiNotification(kIdentifiant, kMessageNotificationCiblee));
  EXPECT_TRUE(direct->AutoriserEnvoiNotification(autre, 0));
  // Annex data: none without manager, the manager's bytes with one.
  EXPECT_TRUE(direct->SerialiserDonneesAnnexes(0x10).empty());
  direct->Annexes = Creer<TAnnexesAutorisations>();
  EXPECT_EQ(direct->SerialiserDonneesAnnexes(0x1234), (TOctets{0x34, 0x12, 0, 0}));
}

}  // namespace
}  // namespace ql::test_Interlocuteurs
