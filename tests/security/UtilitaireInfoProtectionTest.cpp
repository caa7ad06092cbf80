/*
 * Exercises the JSON record that describes a workstation and the application running on it, from
 * its writing to its reading. Most writing tests replace the system's answers with the functions
 * of a TSourcesInfoPoste, so that the identifiers derived from them are fixed values; one uses the
 * real machine and reads its own record back. The reading tests start from hand-written JSON: the
 * TryGet methods answer false for a null or incomplete record, where the Get methods raise the
 * same message for an incomplete one.
 */
#include "security/UtilitaireInfoProtection.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "framework/application/InformationApplication.h"
#include "framework/base/ValeurJson.h"
#include "framework/serialisation/resultats/RefJsonObject.h"
#include "framework/systeme/InformationsSysteme.h"
#include "platform/systeme/Processus.h"
#include "tests/commun/JsonDeTest.h"
#include "tests/commun/MessageLeve.h"

namespace ql::test_UtilitaireInfoProtection {
namespace {

using U = TUtilitaireInfoProtection;

IPtr<IRefJsonObject> Info(const char* AJson) { return RefJsonObjectDepuisChaine(Utf8VersString(AJson)); }

// The reference is to the value AInfo holds, so the record must outlive it; the tests keep the
// record in a local variable first.
const TValeurJson& Json(const IPtr<IRefJsonObject>& AInfo) { return *AInfo->GetJsonObject(); }

// Sources of a known workstation; each test changes what it looks at.
TSourcesInfoPoste SourcesConnues() {
  TSourcesInfoPoste sources;
  sources.NomPoste = [] { return String(u"poste1.exemple.fr"); };
  sources.IdSession = [] { return 3u; };
  sources.Utilisateur = [] { return String(u"POSTE1\\jean"); };
  sources.Executable = [] { return String(u"/opt/ql/bin/castellan"); };
  sources.LigneDeCommande = [] { return String(u"\"/opt/ql/bin/castellan\" -svc"); };
  sources.ProcessId = [] { return 4242u; };
  // An empty optional means that there is no sequential UUID: the record then has no
  // PremiereAdresseMac and its two identifiers are equal.
  sources.NoeudUuidSequentiel = [] { return std::optional<std::array<uint8_t, 6>>(); };
  sources.AdressesIPLocales = [] { return String(u"192.168.1.10, 10.0.0.2"); };
  return sources;
}

TEST(UtilitaireInfoProtection, MembresDuPosteEtIdentifiantsDerives) {
  const IPtr<IRefJsonObject> info = CreerRefJsonObject(nullptr, true);
  U::EcrireInfoBlacklistage(info.Get(), SourcesConnues());
  // The whole object is compared, so an extra member fails as much as a missing one. The session
  // number is written as text but the process number as a JSON number. Backslashes in this raw
  // literal are JSON escapes, so the user name holds a single one.
  const TValeurJson attendu = test::LireJson(R"({
    "Poste": "poste1.exemple.fr", "IdSessionWindows": "3", "UtilisateurWindows": "POSTE1\\jean",
    "Executable": "/opt/ql/bin/castellan", "LigneDeCommande": "\"/opt/ql/bin/castellan\" -svc",
    "ProcessID": 4242, "AdressesIPLocales": "192.168.1.10, 10.0.0.2",
    "IDBlacklistage": "c0628400633682b3862bb4f480d498a6", "IDAffaibli": "c0628400633682b3862bb4f480d498a6"})");
  EXPECT_EQ(Json(info), attendu) << Json(info).dump();

  // With a sequential UUID's node, the address joins the identity; the
  // weakened identifier stays without it.
  TSourcesInfoPoste avecMac = SourcesConnues();
  avecMac.NoeudUuidSequentiel = [] { return std::optional(std::array<uint8_t, 6>{0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E}); };
  const IPtr<IRefJsonObject> info2 = CreerRefJsonObject(nullptr, true);
  U::EcrireInfoBlacklistage(info2.Get(), avecMac);
  EXPECT_EQ(Json(info2)["PremiereAdresseMac"], "00:1A:2B:3C:4D:5E");
  EXPECT_EQ(Json(info2)["IDBlacklistage"], "51c4c1956992cec303aa20690d92fb06");
  EXPECT_EQ(Json(info2)["IDAffaibli"], "c0628400633682b3862bb4f480d498a6");
}

// An item whose reading raises leaves its member out and names the
// exception instead; the identity goes on without it. Empty names count in
// the identity but are not written.
TEST(UtilitaireInfoProtection, ElementEnEchecRemplaceParSonException) {
  TSourcesInfoPoste sources = SourcesConnues();
  sources.NomPoste = []() -> String { throw EArgumentException(u"Paramètres réseau inaccessibles"); };
  sources.IdSession = []() -> uint32_t { throw Exception(u"session"); };
  sources.AdressesIPLocales = []() -> String { throw EListError(u"adresses"); };
  const IPtr<IRefJsonObject> info = CreerRefJsonObject(nullptr, true);
  U::EcrireInfoBlacklistage(info.Get(), sources);
  const TValeurJson& json = Json(info);
  EXPECT_FALSE(json.contains("Poste"));
  // The member's name joins the item and the class of the exception, and its value is the
  // exception's message.
  EXPECT_EQ(json["Exception_Poste_EArgumentException"], "Paramètres réseau inaccessibles");
  EXPECT_FALSE(json.contains("IdSessionWindows"));
  EXPECT_EQ(json["Exception_IdSessionWindows_Exception"], "session");
  EXPECT_EQ(json["Exception_AdressesIPLocales_EListError"], "adresses");
  // Each item that could be read adds a bar and its text to the identity. The failed Poste adds
  // nothing, not even its bar, which sets it apart from an empty one. Changing this form would
  // give the same workstation another identifier.
  EXPECT_EQ(json["IDBlacklistage"], "d920ab08ebaa05e55b88eda9f8c6a90d");  // "|POSTE1\jean"

  sources = SourcesConnues();
  sources.NomPoste = [] { return String(); };
  sources.Utilisateur = [] { return String(); };
  const IPtr<IRefJsonObject> vide = CreerRefJsonObject(nullptr, true);
  U::EcrireInfoBlacklistage(vide.Get(), sources);
  EXPECT_FALSE(Json(vide).contains("Poste"));
  EXPECT_FALSE(Json(vide).contains("UtilisateurWindows"));
  // "||": the two empty items still count.
  EXPECT_EQ(Json(vide)["IDBlacklistage"], "7d010443693eec253a121e2aa2ba177c");
  EXPECT_EQ(Json(vide)["IDAffaibli"], "7d010443693eec253a121e2aa2ba177c");
}

// The whole record on this machine: no sequential UUID here, so no MAC
// address, and both identifiers are the same.
TEST(UtilitaireInfoProtection, ConstruireInfoStdSurCePoste) {
  const IPtr<IInformationApplication> app = Creer<TInformationApplication>(
      u"VELMORA", PQL_KX, KAP_Controleur, TypeVersion::Create({2025, 8, 0, 17}), win64, BELGIQUE, seAucune);
  const IPtr<IRefJsonObject> info = U::ConstruireInfoStd(app.Get());
  const TValeurJson& json = Json(info);
  EXPECT_EQ(json["IDProduit"], "VELMORA");
  // Enumerations are stored as the names of their constants, not as numbers, and LireInfoApp has
  // to turn the same names back into values below.
  EXPECT_EQ(json["Produit"], "PQL_KX");
  EXPECT_EQ(json["Module"], "KAP_Controleur");
  EXPECT_EQ(json["Version"], "2025.8.0.17");
  EXPECT_EQ(json["Plateforme"], "win64");
  EXPECT_EQ(json["Pays"], "BELGIQUE");
  EXPECT_EQ(json["ProcessID"], platform::IdentifiantProcessusCourant());
  EXPECT_EQ(json["Executable"], platform::CheminExecutable());
  EXPECT_EQ(json["InformationsOS"], StringVersUtf8(DescriptionOS()));
  EXPECT_FALSE(json.contains("PremiereAdresseMac"));
  ASSERT_TRUE(json.contains("IDBlacklistage"));
  EXPECT_EQ(json["IDBlacklistage"], json["IDAffaibli"]);
  EXPECT_EQ(json["IDBlacklistage"].get<std::string>().size(), 32u);

  // Read back: the same application, options from the command line.
  uint32_t options = 99;
  const IPtr<IInformationApplication> lue = U::LireInfoApp(info.Get(), options);
  EXPECT_EQ(lue->IdProduit(), u"VELMORA");
  EXPECT_EQ(lue->Produit(), PQL_KX);
  EXPECT_EQ(lue->GenreApplication(), KAP_Controleur);
  EXPECT_EQ(lue->GetVersion(), TypeVersion::Create({2025, 8, 0, 17}));
  EXPECT_EQ(lue->Plateforme(), win64);
  EXPECT_EQ(lue->Pays(), BELGIQUE);
  TGUID id{};
  EXPECT_TRUE(U::TryGetIDBlackListage(info.Get(), id));
}

// What cannot be read falls back on a default instead of raising: a null record, an unknown
// product name, a malformed version, a country given as a number and absent members all lead to
// the same application.
TEST(UtilitaireInfoProtection, LireInfoAppValeursParDefautEtOptions) {
  const IPtr<IRefJsonObject> inconnus = Info(R"({"Produit":"inconnu","Version":"x","Pays":3})");
  for (IRefJsonObject* info : {static_cast<IRefJsonObject*>(nullptr), inconnus.Get()}) {
    // Starts at 99 so that the 0 expected below proves that LireInfoApp writes the options even
    // without a command line to read.
    uint32_t options = 99;
    const IPtr<IInformationApplication> app = U::LireInfoApp(info, options);
    EXPECT_EQ(options, 0u);
    EXPECT_EQ(app->IdProduit(), u"");
    EXPECT_EQ(app->Produit(), PQL_NONASSIGNE);
    EXPECT_EQ(app->GenreApplication(), KAP_Indefini);
    EXPECT_TRUE(app->GetVersion().EstVide());
    EXPECT_EQ(app->Plateforme(), win32);
    EXPECT_EQ(app->Pays(), FRANCE);
  }
  // The options are bits: /maj sets 1 and -SAV sets 2, so both together give 3. Case matters,
  // hence 0 for "-sav /MAJ".
  const struct {
    const char* Ligne;
    uint32_t Options;
  } cas[] = {
      {"prog", 0}, {"prog -SAV", 2}, {"prog /maj", 1}, {"prog -SAV /maj", 3}, {"prog -sav /MAJ", 0},
  };
  for (const auto& c : cas) {
    TValeurJson json = TValeurJson::object();
    json["LigneDeCommande"] = c.Ligne;
    uint32_t options = 99;
    U::LireInfoApp(Info(json.dump().c_str()).Get(), options);
    EXPECT_EQ(options, c.Options) << c.Ligne;
  }
}

TEST(UtilitaireInfoProtection, IdentifiantDeBlacklistage) {
  // The bytes follow the text two digits at a time, 01 first and 10 last. A reading that swapped
  // the bytes of the GUID's first fields would fail here.
  const std::array<uint8_t, 16> octets{0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF,
                                       0xFE, 0xDC, 0xBA, 0x98, 0x76, 0x54, 0x32, 0x10};
  // Digits of either case are accepted, but there must be exactly 32: texts of 31 or 33 digits and
  // one ending in "g" are refused, as are a number and an absent member.
  const struct {
    const char* Json;
    bool Accepte;
  } cas[] = {
      {R"({"IDBlacklistage":"0123456789abcdeffedcba9876543210"})", true},
      {R"({"IDBlacklistage":"0123456789ABCDEFFEDCBA9876543210"})", true},
      {R"({"IDBlacklistage":"0123456789abcdeffedcba987654321"})", false},
      {R"({"IDBlacklistage":"0123456789abcdeffedcba98765432100"})", false},
      {R"({"IDBlacklistage":"0123456789abcdeffedcba987654321g"})", false},
      {R"({"IDBlacklistage":12})", false},
      {R"({})", false},
  };
  for (const auto& c : cas) {
    TGUID id{};
    EXPECT_EQ(U::TryGetIDBlackListage(Info(c.Json).Get(), id), c.Accepte) << c.Json;
    if (c.Accepte) {
      EXPECT_EQ(id.EnOctets(), octets);
    }
  }
  TGUID id{};
  EXPECT_FALSE(U::TryGetIDBlackListage(nullptr, id));
}

TEST(UtilitaireInfoProtection, AdresseIpDuCanal) {
  // False means that the record says too little: no type, or tcp without a remote address. An
  // address that cannot be separated from its port, or a pipe channel, answers true with an empty
  // text, so a caller must also test for empty. Brackets and the zone are kept, and the colons
  // inside the brackets do not end the address.
  const struct {
    const char* Json;
    bool Trouve;
    const char16_t* Adresse;
  } cas[] = {
      {R"({"type":"tcp","remoteaddress":"[fe80::1%eth0]:21200"})", true, u"[fe80::1%eth0]"},
      {R"({"type":"tcp","remoteaddress":"192.168.1.7:50123"})", true, u"192.168.1.7"},
      {R"({"type":"tcp","remoteaddress":"192.168.1.7"})", true, u""},
      {R"({"type":"tcp","remoteaddress":"[::1"})", true, u""},
      {R"({"type":"tcp"})", false, u""},
      {R"({"type":"pipe","remoteaddress":"1.2.3.4:5"})", true, u""},
      {R"({"remoteaddress":"1.2.3.4:5"})", false, u""},
  };
  for (const auto& c : cas) {
    // The non-empty start shows that the cases expecting an empty address really overwrite the
    // variable.
    String adresse = u"avant";
    EXPECT_EQ(U::TryGetAdresseIp(Info(c.Json).Get(), adresse), c.Trouve) << c.Json;
    if (c.Trouve) {
      EXPECT_EQ(adresse, c.Adresse) << c.Json;
      EXPECT_EQ(U::GetAdresseIp(Info(c.Json).Get()), c.Adresse);
    } else {
      // GetAdresseIp raises in the cases where TryGetAdresseIp answers false; an empty address is
      // not an error for it.
      EXPECT_EQ(MessageLeve([&] { U::GetAdresseIp(Info(c.Json).Get()); }),
                u"Les informations de protection sont incomplètes.");
    }
  }
  String adresse;
  EXPECT_FALSE(U::TryGetAdresseIp(nullptr, adresse));
}

TEST(UtilitaireInfoProtection, LecteursDeMembres) {
  const IPtr<IRefJsonObject> info = Info(
      R"({"Poste":"p1","IdSessionWindows":"2","UtilisateurWindows":"P1\\u","ProcessID":77,"InformationsOS":"Version=6",
          "id":"CN_4"})");
  String valeur;
  EXPECT_TRUE(U::TryGetProcessId(info.Get(), valeur));
  EXPECT_EQ(valeur, u"77");
  EXPECT_TRUE(U::TryGetInformationsOS(info.Get(), valeur));
  EXPECT_EQ(valeur, u"Version=6");
  EXPECT_TRUE(U::TryGetNomPosteEtUtilisateurWindows(info.Get(), valeur));
  EXPECT_EQ(valeur, u"p1 / P1\\u");
  EXPECT_EQ(U::GetNomPosteEtIdSessionWindows(info.Get()), u"p1 / 2");
  EXPECT_EQ(U::GetId(info.Get()), u"CN_4");

  // Poste alone is not enough for the readers that join two members, and a ProcessID that is an
  // array is refused, whereas the number 77 above was turned into text.
  const IPtr<IRefJsonObject> partiel = Info(R"({"Poste":"p1","ProcessID":[1]})");
  for (auto lecteur : {&U::TryGetNomPosteEtUtilisateurWindows, &U::TryGetNomPosteEtIdSessionWindows,
                       &U::TryGetProcessId, &U::TryGetId, &U::TryGetInformationsOS}) {
    String sortie = u"inchangé";
    EXPECT_FALSE(lecteur(partiel.Get(), sortie));
    EXPECT_FALSE(lecteur(nullptr, sortie));
    // A failed reader leaves the caller's text as it was, even when the first of its two members,
    // Poste, was there to be read.
    EXPECT_EQ(sortie, u"inchangé");
  }
  for (auto lecteur : {&U::GetNomPosteEtIdSessionWindows, &U::GetId})
    EXPECT_EQ(MessageLeve([&] { lecteur(partiel.Get()); }), u"Les informations de protection sont incomplètes.");
}

}  // namespace
}  // namespace ql::test_UtilitaireInfoProtection
