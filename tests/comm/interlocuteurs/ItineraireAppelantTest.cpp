/*
 * Checks the functions that read an itinerary, the list of interlocutors and channel ends between
 * an interlocutor and its caller, and those that act on what they find: keying, clearing or
 * closing the caller's channel, and describing the caller. The first half feeds hand-built
 * itineraries to the reading functions. The second joins real interlocutors by in-memory channels,
 * with a caller that is direct, behind a relay or in the same process. Functions that take no
 * caller identifier are run inside a request, because they learn the caller from it.
 */
#include "comm/interlocuteurs/ItineraireAppelant.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "comm/interlocuteurs/Interlocuteur.h"
#include "framework/application/I_InformationApplication.h"
#include "framework/base/ValeurJson.h"
#include "framework/invocation/interlocuteurs/Interlocuteurs.h"
#include "framework/invocation/services/ProxyServiceInvocable.h"
#include "framework/serialisation/resultats/RefJsonObject.h"
#include "security/UtilitaireInfoProtection.h"
#include "tests/comm/interlocuteurs/CanalMemoire.h"
#include "tests/comm/interlocuteurs/ProxyActionDeTest.h"
#include "tests/commun/MessageLeve.h"

namespace ql::test_ItineraireAppelantTest {
namespace {

using test::TCanalMemoire;
using test::TProxyActionDeTest;
using TItineraire = std::vector<TypeInfoEtapeItineraire>;

constexpr TGUID kGuidService = QL_GUID("{6D2E1F40-3B5A-4C7D-8E9F-0A1B2C3D4E5F}");
constexpr char16_t kCanalNonIdentifie[] = u"Le canal de communication à chiffrer n'a pas pu être identifié.";
constexpr char16_t kInfosIncompletes[] = u"Les informations de protection sont incomplètes.";

IPtr<IRefJsonObject> Json(const char16_t* ATexte) { return RefJsonObjectDepuisChaine(ATexte); }

// The identification record of a caller's application.
const char16_t kInfoAppelant[] =
    uR"({"IDProduit":"VELMORA","Produit":"PQL_KX","Module":"KAP_Client","Version":"2025.8.1",
         "Plateforme":"win64","Pays":"FRANCE","Poste":"poste7.exemple.fr","InformationsOS":"Version=6.1.0",
         "IDBlacklistage":"00112233445566778899aabbccddeeff","ProcessID":321,"LigneDeCommande":"client -SAV"})";

// Interlocutors made for the tests, closed at the end.
class ItineraireAppelantBase : public ::testing::Test {
 protected:
  // The channels were built on plain pointers to the interlocutors, so they are destroyed while
  // these still exist. The interlocutors are then closed in the reverse order of their creation.
  void TearDown() override {
    Canaux.clear();
    for (auto it = Interlocuteurs.rbegin(); it != Interlocuteurs.rend(); ++it) (*it)->Fermer();
  }
  // Each interlocutor is also kept in the list so that TearDown can close it. The pointer is
  // returned by value, so it stays good when the list grows.
  IPtr<TInterlocuteur> Nouveau(uint32_t ARoles, IPtr<IRefJsonObject> AInfo = nullptr, bool AImage = false) {
    TypeCreationInterlocuteur creation;
    creation.Roles = ARoles;
    creation.InfoProtection = std::move(AInfo);
    creation.EstImage = AImage;
    Interlocuteurs.push_back(Creer<TInterlocuteur>(creation));
    return Interlocuteurs.back();
  }
  // X's end and Y's end, each with its description, then both announce.
  TCanalMemoire& Joindre(const IPtr<TInterlocuteur>& X, const IPtr<TInterlocuteur>& Y, const char16_t* AInfoX,
                         const char16_t* AInfoY) {
    // Each channel is allocated on its own, so the reference returned here survives the growth of
    // the vector. The relay test needs this, as it still uses its first channel after joining a
    // second one.
    Canaux.push_back(std::make_unique<TCanalMemoire>(X.Get(), Y.Get()));
    TCanalMemoire& canal = *Canaux.back();
    // CoteA is the end of X and CoteB the end of Y. Both descriptors are set before either side
    // announces itself, because the itineraries read later carry them.
    canal.CoteA->InfoProtection = Json(AInfoX);
    canal.CoteB->InfoProtection = Json(AInfoY);
    X->AnnoncerInterlocuteursConnectes(canal.CoteA);
    Y->AnnoncerInterlocuteursConnectes(canal.CoteB);
    return canal;
  }

  std::vector<IPtr<TInterlocuteur>> Interlocuteurs;
  std::vector<std::unique_ptr<TCanalMemoire>> Canaux;
};

// ---- Readings over itineraries built by hand

class ItineraireAppelantTables : public ItineraireAppelantBase {
 protected:
  // Image and Local build the same step except for the image flag of the interlocutor. The
  // readings that ignore local interlocutors depend on that flag alone.
  TypeInfoEtapeItineraire Image(const TGUID& AId, IPtr<IRefJsonObject> AInfo = nullptr) {
    return Etape(AId, Nouveau(0x4, std::move(AInfo), true));
  }
  TypeInfoEtapeItineraire Local(const TGUID& AId, IPtr<IRefJsonObject> AInfo = nullptr) {
    return Etape(AId, Nouveau(0x4, std::move(AInfo), false));
  }
  // The identifier is stored in the step and need not be that of the interlocutor. AInterlocuteur
  // may be null, which gives a step with a known identifier but no reference behind it.
  static TypeInfoEtapeItineraire Etape(const TGUID& AId, IPtr<IInterlocuteur> AInterlocuteur) {
    TypeInfoEtapeItineraire etape;
    etape.EstInterlocuteur = true;
    etape.IDInterlocuteur = AId;
    etape.Interlocuteur = std::move(AInterlocuteur);
    return etape;
  }
  // EstInterlocuteur is not set here, and that is what makes the step a channel end. It carries
  // nothing but its descriptor, which may be null.
  static TypeInfoEtapeItineraire Bout(IPtr<IRefJsonObject> AInfo = nullptr) {
    TypeInfoEtapeItineraire etape;
    etape.InfoProtection_ = std::move(AInfo);
    return etape;
  }
};

const TGUID kPropre = QL_GUID("{00000000-0000-0000-0000-0000000000A0}");
const TGUID kX = QL_GUID("{00000000-0000-0000-0000-0000000000A1}");
const TGUID kY = QL_GUID("{00000000-0000-0000-0000-0000000000A2}");
const TGUID kRelais = QL_GUID("{00000000-0000-0000-0000-0000000000A3}");

// A passage is exactly two neighbouring ends, followed by an interlocutor or by the end of the
// list. Its holder is the interlocutor after it, or the reader itself, kPropre, when nothing
// follows. The search stops at the first end: in X, end, Y, end, end the first end stands alone,
// so the later pair is not taken.
TEST_F(ItineraireAppelantTables, PremierPassageCanalEtRelais) {
  const struct {
    const char* Nom;
    TItineraire Itineraire;
    std::optional<TGUID> Passage;
    // Expected only where the passage is followed by an image. A local step or one without a
    // reference still holds the passage, so Passage is kRelais in those cases, but it is not
    // reported as a relay.
    std::optional<TGUID> Relais;
  } cas[] = {
      {"vide", {}, {}, {}},
      {"un seul appelant", {Image(kX)}, {}, {}},
      {"bout final seul", {Image(kX), Bout()}, {}, {}},
      {"meme processus", {Image(kX), Local(kY)}, {}, {}},
      {"appelant direct", {Image(kX), Bout(), Bout()}, kPropre, {}},
      {"deux bouts en tete", {Bout(), Bout()}, kPropre, {}},
      {"interlocuteurs puis passage final", {Image(kX), Local(kY), Bout(), Bout()}, kPropre, {}},
      {"bout suivi d'un interlocuteur", {Image(kX), Bout(), Image(kY), Bout(), Bout()}, {}, {}},
      {"derriere un relais", {Image(kX), Bout(), Bout(), Image(kRelais), Bout(), Bout()}, kRelais, kRelais},
      {"relais local", {Image(kX), Bout(), Bout(), Local(kRelais), Bout(), Bout()}, kRelais, {}},
      {"relais sans reference", {Image(kX), Bout(), Bout(), Etape(kRelais, nullptr), Bout(), Bout()}, kRelais, {}},
      {"trois bouts", {Image(kX), Bout(), Bout(), Bout()}, {}, {}},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.Nom);
    // kY is the expected answer of no case, so finding it again after a false result proves that
    // the output was left untouched. For X, end, end, relay, end, end the ends at positions 1 and
    // 2 form the passage, and the relay at position 3 replaces kY.
    TGUID passage = kY;
    EXPECT_EQ(PremierPassageCanal(kPropre, c.Itineraire, passage), c.Passage.has_value());
    EXPECT_EQ(passage, c.Passage.value_or(kY));
    TGUID relais = kY;
    EXPECT_EQ(IdRelaisApresCanal(c.Itineraire, relais), c.Relais.has_value());
    EXPECT_EQ(relais, c.Relais.value_or(kY));
  }
}

TEST_F(ItineraireAppelantTables, DescripteursDeLAppelantEtDuCanal) {
  const IPtr<IRefJsonObject> infoX = Json(u"{\"Poste\":\"x\"}");
  const IPtr<IRefJsonObject> infoY = Json(u"{\"Poste\":\"y\"}");
  const IPtr<IRefJsonObject> envoi = Json(u"{\"type\":\"tcp\",\"role\":\"client\"}");
  const IPtr<IRefJsonObject> reception = Json(u"{\"type\":\"tcp\",\"role\":\"server\"}");
  // Only images count, before the first channel end, the first that gives a
  // descriptor.
  EXPECT_EQ(InfoProtectionAppelant({Local(kX, infoX), Image(kY, infoY), Bout(), Bout()}), infoY);
  // X is an image but gives no descriptor, so it is passed over. Y is the first to give one, and
  // the image after it is not considered.
  EXPECT_EQ(InfoProtectionAppelant({Image(kX), Image(kY, infoY), Image(kRelais, infoX)}), infoY);
  EXPECT_FALSE(InfoProtectionAppelant({Image(kX), Bout(), Bout(), Image(kY, infoY)}));
  EXPECT_FALSE(InfoProtectionAppelant({}));

  // The two ends of the passage have different descriptors so that the test can tell them apart.
  // The expected one is the second, the end on the receiving side.
  const TItineraire direct{Image(kX, infoX), Bout(envoi), Bout(reception)};
  IPtr<IRefJsonObject> canal;
  EXPECT_TRUE(InfoProtectionCanal(direct, canal));
  EXPECT_EQ(canal, reception);
  EXPECT_EQ(InfoProtectionCanalObligatoire(direct), reception);
  // These lists have no step at all, no channel end, and an end without its pair. In each case the
  // plain reading returns false with a null descriptor, while the mandatory one raises.
  for (const TItineraire& sansPassage : {TItineraire{}, TItineraire{Image(kX), Local(kY)},
                                         TItineraire{Image(kX), Bout(envoi), Image(kY)}}) {
    IPtr<IRefJsonObject> aucun;
    EXPECT_FALSE(InfoProtectionCanal(sansPassage, aucun));
    EXPECT_FALSE(aucun);
    EXPECT_EQ(MessageLeve([&] { InfoProtectionCanalObligatoire(sansPassage); }), kInfosIncompletes);
  }
}

// ---- End to end over in-memory channels

class ItineraireAppelantBoutEnBout : public ItineraireAppelantBase {
 protected:
  void SetUp() override {
    Serveur = Nouveau(0x2000);
    Service = Creer<TProxyActionDeTest>(kGuidService);
    Serveur->GetServices()->AjouterProxy(Service);
  }
  // Runs AAction on the server, in a request of AAppelant.
  void AppelerServeur(const IPtr<TInterlocuteur>& AAppelant, std::function<void(const IPtr<IInterlocuteur>&)> AAction) {
    // The action runs inside RouterRequete, so variables captured by reference are filled by the
    // time this helper returns. It replaces the action of the previous call.
    Service->Action = std::move(AAction);
    const int appels = Service->Appels;
    AAppelant->RouterRequete(AAppelant->GetIdentifiant(), Serveur->GetIdentifiant(), 0, 0, kGuidService, 3, {}, {});
    // This shows that the action really ran, without which the checks written inside it would pass
    // unseen. A failure leaves this helper only, and the test goes on.
    ASSERT_EQ(Service->Appels, appels + 1);
  }

  IPtr<TInterlocuteur> Serveur;
  IPtr<TProxyActionDeTest> Service;
};

constexpr char16_t kBoutClient[] = u"{\"type\":\"tcp\",\"role\":\"client\",\"remoteaddress\":\"127.0.0.1:21200\"}";
// The descriptors of the server's end and of the relay's end toward the client have different ids,
// CN_1 and CN_2. The tests use them to tell which channel was reported.
constexpr char16_t kBoutServeur[] = u"{\"type\":\"tcp\",\"role\":\"server\",\"remoteaddress\":\"127.0.0.1:50001\",\"id\":\"CN_1\"}";
constexpr char16_t kBoutRelaisServeur[] = u"{\"type\":\"tcp\",\"role\":\"server\",\"remoteaddress\":\"127.0.0.1:50002\",\"id\":\"CN_2\"}";
constexpr char16_t kBoutRelaisClient[] = u"{\"type\":\"tcp\",\"role\":\"client\",\"remoteaddress\":\"127.0.0.1:21201\"}";

// A caller joined to the server: the key is set by the server's own end
// toward the caller; the caller's identity and channel are read.
TEST_F(ItineraireAppelantBoutEnBout, AppelantDirect) {
  const IPtr<TInterlocuteur> client = Nouveau(0x4, Json(kInfoAppelant));
  // CoteB is the server's end of this channel. It is the one expected to receive the key and, at
  // the end of the test, the closing.
  TCanalMemoire& canal = Joindre(client, Serveur, kBoutClient, kBoutServeur);
  std::vector<uint8_t> cle;
  AppelerServeur(client, [&](const IPtr<IInterlocuteur>& I) { cle = EmettreCleCanalAppelant(I); });
  EXPECT_EQ(cle.size(), kTailleCleCanal);
  EXPECT_EQ(canal.CoteB->Cles, std::vector<std::vector<uint8_t>>{cle});
  EXPECT_TRUE(canal.CoteA->Cles.empty());
  // Nothing crossed the channel for it.
  EXPECT_TRUE(std::none_of(canal.CoteB->Transmis.begin(), canal.CoteB->Transmis.end(),
                           [](const auto& m) { return m.Flags == kMessageDonneesCanal; }));
  std::vector<uint8_t> autre;
  // This form names the caller, so it works outside a request. The comparison below shows that
  // each call makes a new key and does not give back the one in use.
  EXPECT_TRUE(EmettreCleCanal(IPtr<IInterlocuteur>(Serveur), client->GetIdentifiant(), autre));
  EXPECT_NE(autre, cle);

  AppelerServeur(client, [&](const IPtr<IInterlocuteur>& I) { EffacerCleCanalAppelant(I); });
  // Clearing is seen on the channel as one more key, an empty one, added after those already set.
  EXPECT_EQ(canal.CoteB->Cles.back(), std::vector<uint8_t>{});

  const IPtr<IInterlocuteur> serveur(Serveur);
  // The starting value 99 cannot be mistaken for a result, so the check below proves that the
  // options were written. The expected option matches the -SAV found in the command line of the
  // caller's record.
  uint32_t options = 99;
  const IPtr<IInformationApplication> app = InfoApplicationVers(serveur, client->GetIdentifiant(), options);
  ASSERT_TRUE(app);
  EXPECT_EQ(app->GenreApplication(), KAP_Client);
  EXPECT_EQ(options, kOptionInfoAppSAV);
  String poste;
  TypeVersion version;
  PosteEtVersionVers(serveur, client->GetIdentifiant(), poste, version);
  EXPECT_EQ(poste, u"poste7.exemple.fr");
  EXPECT_EQ(version, TypeVersion::Create({2025, 8, 1}));

  TypeInfosConnexionAppelant infos;
  EXPECT_TRUE(InfosConnexionVers(serveur, client->GetIdentifiant(), infos));
  EXPECT_EQ(infos.NomPoste, u"poste7.exemple.fr");
  EXPECT_EQ(infos.InformationsOS, u"Version=6.1.0");
  // The record holds the process identifier as the number 321, and it is handed over as text.
  // Below, the 32 hexadecimal digits of IDBlacklistage are read as 16 bytes in the order in which
  // they are written.
  EXPECT_EQ(infos.ProcessId, u"321");
  EXPECT_EQ(infos.IdBlacklistage, TGUID::DepuisOctets({0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0x99,
                                                         0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF}));
  ASSERT_TRUE(infos.InfoApplication);
  EXPECT_EQ(infos.InfoApplication->GetVersion(), TypeVersion::Create({2025, 8, 1}));
  // The descriptor reported is that of the server's own end, not the one the client gave to its
  // end.
  EXPECT_EQ(RefJsonObjectEnChaine(infos.InfoProtectionCanal), RefJsonObjectEnChaine(Json(kBoutServeur)));
  EXPECT_EQ(TUtilitaireInfoProtection::GetAdresseIp(infos.InfoProtectionCanal.Get()), u"127.0.0.1");
  EXPECT_TRUE(infos.IdInterlocuteurApresCanal.empty());

  // This comes last because the earlier steps need the channel. Closing acts on the server's end
  // alone, so the counter of the other end stays at 0.
  EXPECT_TRUE(FermerCanalVers(serveur, client->GetIdentifiant()));
  EXPECT_EQ(canal.CoteB->Fermetures, 1);
  EXPECT_EQ(canal.CoteA->Fermetures, 0);
}

// A caller behind a relay: the key goes to the relay, whose end toward the
// caller sets it; closing reaches the relay's channel to the caller.
TEST_F(ItineraireAppelantBoutEnBout, AppelantDerriereUnRelais) {
  const IPtr<TInterlocuteur> relais = Nouveau(0x2000);
  const IPtr<TInterlocuteur> client = Nouveau(0x4, Json(kInfoAppelant));
  // In this channel CoteA belongs to the relay and CoteB to the server. In the next one CoteB is
  // the relay's end toward the client, so both the key and the closing are expected there.
  TCanalMemoire& canalServeur = Joindre(relais, Serveur, kBoutRelaisClient, kBoutServeur);
  TCanalMemoire& canalClient = Joindre(client, relais, kBoutClient, kBoutRelaisServeur);
  std::vector<uint8_t> cle;
  AppelerServeur(client, [&](const IPtr<IInterlocuteur>& I) { cle = EmettreCleCanalAppelant(I); });
  ASSERT_EQ(cle.size(), kTailleCleCanal);
  EXPECT_EQ(canalClient.CoteB->Cles, std::vector<std::vector<uint8_t>>{cle});
  EXPECT_TRUE(canalServeur.CoteA->Cles.empty());
  EXPECT_TRUE(canalServeur.CoteB->Cles.empty());
  // The key crossed the server's channel as channel data for the relay.
  const auto& donnees = canalServeur.CoteB->Transmis.back();
  EXPECT_EQ(donnees.Flags, kMessageDonneesCanal);
  // The message names the client and not the relay. The relay thus learns which of its channels to
  // key, the one that leads to this client.
  EXPECT_EQ(donnees.Cible, client->GetIdentifiant());

  const IPtr<IInterlocuteur> serveur(Serveur);
  TypeInfosConnexionAppelant infos;
  EXPECT_TRUE(InfosConnexionVers(serveur, client->GetIdentifiant(), infos));
  EXPECT_EQ(infos.NomPoste, u"poste7.exemple.fr");
  // The channel the caller came through is the relay's.
  EXPECT_EQ(TUtilitaireInfoProtection::GetId(infos.InfoProtectionCanal.Get()), u"CN_2");
  EXPECT_EQ(infos.IdInterlocuteurApresCanal, relais->GetIdentifiant().EnTexte());
  TGUID idRelais{};
  // The same relay is found by reading the itinerary directly, which ties this test to the tables
  // above.
  EXPECT_TRUE(IdRelaisApresCanal(Serveur->ItineraireVers(client->GetIdentifiant()), idRelais));
  EXPECT_EQ(idRelais, relais->GetIdentifiant());

  EXPECT_TRUE(FermerCanalVers(serveur, client->GetIdentifiant()));
  // The server has no end of its own toward the client, so here the closing travels as a signal.
  // Its own channel must stay open, or the server would lose the relay as well.
  EXPECT_EQ(canalServeur.CoteB->Transmis.back().Flags, kMessageSignalCanal);
  EXPECT_EQ(canalClient.CoteB->Fermetures, 1);
  EXPECT_EQ(canalServeur.CoteB->Fermetures, 0);
}

// A caller of the same process: no channel to key, and nothing is learnt.
TEST_F(ItineraireAppelantBoutEnBout, AppelantDuMemeProcessus) {
  const IPtr<TInterlocuteur> voisin = Nouveau(0x4, Json(kInfoAppelant));
  // The two are linked directly instead of through Joindre, so the itinerary has no channel end
  // and therefore no passage to key or to close.
  RelierInterlocuteurs(voisin, Serveur);
  String leve;
  AppelerServeur(voisin, [&](const IPtr<IInterlocuteur>& I) {
    // The exception is caught within the action, so that it does not travel back through the
    // request. Its text is kept in leve and compared afterwards, where an action that never ran
    // would leave it empty.
    leve = MessageLeve([&] { EmettreCleCanalAppelant(I); });
    EXPECT_EQ(MessageLeve([&] { EffacerCleCanalAppelant(I); }), kCanalNonIdentifie);
  });
  EXPECT_EQ(leve, kCanalNonIdentifie);
  const IPtr<IInterlocuteur> serveur(Serveur);
  EXPECT_EQ(MessageLeve([&] { EmettreCleCanalObligatoire(serveur, voisin->GetIdentifiant()); }), kCanalNonIdentifie);
  EXPECT_FALSE(FermerCanalVers(serveur, voisin->GetIdentifiant()));
  // Not an image: no caller's descriptor.
  EXPECT_FALSE(InfoProtectionVers(serveur, voisin->GetIdentifiant()));
  uint32_t options = 99;
  EXPECT_FALSE(InfoApplicationVers(serveur, voisin->GetIdentifiant(), options));
  // Even without an answer the options are written, and the 99 set before the call becomes 0. A
  // caller can thus read them without having set them first.
  EXPECT_EQ(options, 0u);
  TypeInfosConnexionAppelant infos;
  EXPECT_FALSE(InfosConnexionVers(serveur, voisin->GetIdentifiant(), infos));
  EXPECT_FALSE(infos.InfoProtectionCanal);
}

// A descriptor without one of the four members read makes the answer false;
// the channel part is still read.
TEST_F(ItineraireAppelantBoutEnBout, DescripteurIncomplet) {
  // Each round parses the record again and makes a new client on the same server, so erasing one
  // member does not affect the following rounds.
  for (const char* absent : {"ProcessID", "Poste", "InformationsOS", "IDBlacklistage"}) {
    SCOPED_TRACE(absent);
    IPtr<IRefJsonObject> info = Json(kInfoAppelant);
    info->GetJsonObject()->erase(absent);
    const IPtr<TInterlocuteur> client = Nouveau(0x4, info);
    Joindre(client, Serveur, kBoutClient, kBoutServeur);
    TypeInfosConnexionAppelant infos;
    EXPECT_FALSE(InfosConnexionVers(IPtr<IInterlocuteur>(Serveur), client->GetIdentifiant(), infos));
    // The raw descriptor is handed over even when it is incomplete, but the application
    // information drawn from it is not filled in. A caller that gets false may thus still find
    // part of the structure set.
    EXPECT_TRUE(infos.InfoProtection);
    EXPECT_FALSE(infos.InfoApplication);
    EXPECT_TRUE(infos.InfoProtectionCanal);
  }
}

}  // namespace
}  // namespace ql::test_ItineraireAppelantTest
