#include "security/blacklistage/BlacklistageAdminServeur.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "framework/base/Chaine.h"
#include "framework/base/Format.h"
#include "framework/invocation/interlocuteurs/InterlocuteurSansRoutage.h"
#include "framework/serialisation/resultats/RefJsonObject.h"
#include "tests/commun/ContenuFichier.h"
#include "tests/commun/HorlogeManuelle.h"
#include "tests/commun/JournalOperationsDeTest.h"
#include "tests/commun/VariableEnvironnementTemporaire.h"

namespace ql::test_BlacklistageAdminServeur {
namespace {

constexpr int64_t kMinute = 60000;

// An interlocutor whose connection identity record the test chooses.
class TInterlocuteurIdentifie : public TInterlocuteurSansRoutage {
 public:
  explicit TInterlocuteurIdentifie(StringView AInfo)
      : TInterlocuteurSansRoutage(true), FInfo(RefJsonObjectDepuisChaine(AInfo)) {}
  IPtr<IRefJsonObject> GetInfoProtection() override { return FInfo; }
  IPtr<IGestionnaireReponsesServicesInvocables> GetGestionnaireReponses() override { return nullptr; }
  IPtr<IInvocateurService> CreerInvocateurCallback(int32_t) override { return nullptr; }
  IPtr<IGestionDonneesAnnexes> GetGestionDonneesAnnexes() override { return nullptr; }
  TListeProxiesServicesInvocables* GetServices() override { return nullptr; }

 private:
  IPtr<IRefJsonObject> FInfo;
};

// Two steps: the client interlocutor, then a channel known by its record.
std::vector<TypeInfoEtapeItineraire> Itineraire() {
  TypeInfoEtapeItineraire client;
  client.EstInterlocuteur = true;
  client.Interlocuteur = Creer<TInterlocuteurIdentifie>(u"{\"Poste\":\"PC-ADMIN\"}");
  client.InfoProtection_ = RefJsonObjectDepuisChaine(u"{\"Poste\":\"pas celui-ci\"}");
  TypeInfoEtapeItineraire canal;
  canal.InfoProtection_ = RefJsonObjectDepuisChaine(u"{\"type\":\"TCP\",\"remoteaddress\":\"127.0.0.1:50000\"}");
  return {client, canal};
}

const String kTexteItineraire =
    u"0 - {\"Poste\":\"PC-ADMIN\"}\r\n1 - {\"remoteaddress\":\"127.0.0.1:50000\",\"type\":\"TCP\"}\r\n";

struct TBanc {
  explicit TBanc(size_t ANombreMaxPostes = kNombreMaxPostesSurveilles)
      : Blacklistage(Creer<TBlacklistageAdminServeur>(Journal, Utf8VersString(Dossier.Chemin().string()), Horloge,
                                                      ANombreMaxPostes)) {}

  bool Demande(const TGUID& APoste) { return Blacklistage->DemandeAutorisee(APoste, Itineraire()); }
  // Asks, then fails to log in.
  void Echouer(const TGUID& APoste) {
    ASSERT_TRUE(Demande(APoste));
    Blacklistage->ResultatLogin(APoste, false);
  }
  // The text of the workstation journal's files.
  std::string TexteJournal() const {
    std::string texte;
    const std::filesystem::path dossier = Dossier.Chemin() / "Journaux" / "BlacklistageAdmin";
    for (const auto& fichier : std::filesystem::directory_iterator(dossier)) {
      EXPECT_EQ(fichier.path().extension(), ".log");
      texte += test::ContenuFichier(fichier.path());
    }
    return texte;
  }

  TDossierTemporaireTest Dossier;
  IPtr<test::TJournalOperationsDeTest> Journal = Creer<test::TJournalOperationsDeTest>();
  IPtr<test::THorlogeManuelle> Horloge = Creer<test::THorlogeManuelle>();
  IPtr<TBlacklistageAdminServeur> Blacklistage;
};

std::string EnUtf8(StringView ATexte) {
  return StringVersUtf8(ATexte);
}

// The route text has one line per step: its number, " - " and the step's
// record, the interlocutor's own for an interlocutor.
TEST(TBlacklistageAdminServeur, TheRouteTextHasOneLinePerStepWithItsRecord) {
  EXPECT_EQ(TexteItineraire(Itineraire()), kTexteItineraire);
  // A record whose texts hold line breaks stays on its line.
  TypeInfoEtapeItineraire hostile;
  hostile.InfoProtection_ = RefJsonObjectDepuisChaine(u"{\"Poste\":\"a\\r\\nb\"}");
  EXPECT_EQ(TexteItineraire({hostile}), u"0 - {\"Poste\":\"a\\r\\nb\"}\r\n");
  EXPECT_EQ(TexteItineraire({}), u"");
}

// Three failures blacklist the workstation for 3 minutes; it then gets one
// more attempt, and each failure after blacklists it twice as long, 30
// minutes at most; after a block of 30 minutes it is forgotten.
TEST(TBlacklistageAdminServeur, BlocksDoubleFromThreeToThirtyMinutes) {
  TBanc banc;
  const TGUID poste = CreerGUID();
  const String id = poste.EnTexte();
  for (int i = 0; i < 3; ++i) banc.Echouer(poste);
  EXPECT_FALSE(banc.Demande(poste));
  ASSERT_EQ(banc.Journal->Entrees.size(), 1u);
  const test::TEntreeJournalOperations& entree = banc.Journal->Entrees[0];
  EXPECT_EQ(entree.Categories, TCategoriesJournal{u"SECURITE"});
  EXPECT_EQ(entree.Niveau, kStatutJournalAvertissement);
  EXPECT_EQ(entree.Message,
            u"Poste blacklisté 3 minutes (" + id + u"). Informations sur le poste :\r\n" + kTexteItineraire);

  const int64_t durees[] = {3, 6, 12, 24, 30};
  for (size_t i = 0; i + 1 < std::size(durees); ++i) {
    SCOPED_TRACE(i);
    banc.Horloge->Maintenant += durees[i] * kMinute;
    EXPECT_FALSE(banc.Demande(poste));
    banc.Horloge->Maintenant += 1;
    // Exactly one more attempt.
    banc.Echouer(poste);
    EXPECT_FALSE(banc.Demande(poste));
    ASSERT_EQ(banc.Journal->Entrees.size(), i + 2);
    EXPECT_EQ(banc.Journal->Entrees.back().Message,
              Format(BlacklistageAdminServeur_RS_PosteBlackliste, static_cast<int32_t>(durees[i + 1]), id) + u"\r\n" +
                  kTexteItineraire);
  }
  const TypeInfoDemandeAuthentification& infos = banc.Blacklistage->GetPostes().at(poste);
  EXPECT_EQ(infos.NbEchecs, 7);
  EXPECT_EQ(infos.SeuilBlacklistage, 7);
  EXPECT_EQ(infos.DureeBlacklistage, 30 * kMinute);

  // A silence of more than 30 minutes forgets the workstation.
  banc.Horloge->Maintenant += 30 * kMinute;
  EXPECT_FALSE(banc.Demande(poste));
  banc.Horloge->Maintenant += 1;
  EXPECT_TRUE(banc.Demande(poste));
  EXPECT_EQ(banc.Blacklistage->GetPostes().at(poste).NbEchecs, 0);

  const std::string journal = banc.TexteJournal();
  for (const String& ligne :
       {u"Nouveau poste " + id + u"\r\n" + kTexteItineraire, Format(BlacklistageAdminServeur_RS_RefusPoste, 3, 3, id),
        Format(BlacklistageAdminServeur_RS_EchecLogin, 3, 3, id),
        Format(BlacklistageAdminServeur_RS_SortieBlackliste, 3, 4, id),
        Format(BlacklistageAdminServeur_RS_OubliPoste, id), String(u"Trace activée")}) {
    EXPECT_NE(journal.find(EnUtf8(ligne)), std::string::npos) << EnUtf8(ligne);
  }
}

// A success raises the threshold by one, up to three above the failures;
// failures stay counted. The result of an unknown workstation is ignored.
TEST(TBlacklistageAdminServeur, ASuccessRaisesTheThresholdButKeepsTheFailures) {
  TBanc banc;
  const TGUID poste = CreerGUID();
  ASSERT_TRUE(banc.Demande(poste));
  banc.Blacklistage->ResultatLogin(poste, true);
  EXPECT_EQ(banc.Blacklistage->GetPostes().at(poste).SeuilBlacklistage, 3);
  banc.Echouer(poste);
  banc.Echouer(poste);
  ASSERT_TRUE(banc.Demande(poste));
  banc.Blacklistage->ResultatLogin(poste, true);
  banc.Blacklistage->ResultatLogin(poste, true);
  banc.Blacklistage->ResultatLogin(poste, true);
  EXPECT_EQ(banc.Blacklistage->GetPostes().at(poste).NbEchecs, 2);
  EXPECT_EQ(banc.Blacklistage->GetPostes().at(poste).SeuilBlacklistage, 5);
  banc.Echouer(poste);
  banc.Echouer(poste);
  banc.Echouer(poste);
  EXPECT_FALSE(banc.Demande(poste));
  EXPECT_NE(banc.TexteJournal().find(EnUtf8(Format(BlacklistageAdminServeur_RS_ReussiteLogin, 2, 4, poste.EnTexte()))),
            std::string::npos);

  banc.Blacklistage->ResultatLogin(CreerGUID(), false);
  EXPECT_EQ(banc.Blacklistage->GetPostes().size(), 1u);
}

// A flood of new workstations keeps the table within its cap and never
// drops a blacklisted one; when every entry is blacklisted, a new
// workstation is allowed without being kept.
TEST(TBlacklistageAdminServeur, AFloodOfWorkstationsStaysWithinTheCapAndKeepsBlacklistedOnes) {
  TBanc banc(3);
  const TGUID bloque = CreerGUID();
  for (int i = 0; i < 3; ++i) banc.Echouer(bloque);
  std::vector<TGUID> flot;
  for (int i = 0; i < 20; ++i) {
    banc.Horloge->Maintenant += 1000;
    flot.push_back(CreerGUID());
    EXPECT_TRUE(banc.Demande(flot.back()));
    EXPECT_LE(banc.Blacklistage->GetPostes().size(), 3u);
  }
  EXPECT_FALSE(banc.Demande(bloque));
  EXPECT_EQ(banc.Blacklistage->GetPostes().count(flot[19]), 1u);
  EXPECT_EQ(banc.Blacklistage->GetPostes().count(flot[18]), 1u);

  for (const TGUID& poste : {flot[18], flot[19]}) {
    for (int i = 0; i < 3; ++i) banc.Echouer(poste);
  }
  const TGUID nouveau = CreerGUID();
  EXPECT_TRUE(banc.Demande(nouveau));
  EXPECT_EQ(banc.Blacklistage->GetPostes().count(nouveau), 0u);
  for (const TGUID& poste : {bloque, flot[18], flot[19]}) EXPECT_FALSE(banc.Demande(poste));
}

}  // namespace
}  // namespace ql::test_BlacklistageAdminServeur
