#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "controller/gestionbu/DonneesAnnexesBaseUTI.h"
#include "data/sessions/GestionSessionsUtilisateurs.h"
#include "data/sessions/NotifieursSession.h"
#include "framework/application/InformationApplication.h"
#include "framework/base/Flux.h"
#include "framework/invocation/sessions/GestionSessionCourante.h"
#include "framework/invocation/sessions/Qui.h"
#include "framework/serialisation/BinaryFormatter.h"
#include "framework/serialisation/ContexteSerialisation.h"
#include "framework/systeme/LanguesInterface.h"

namespace ql::test_DonneesAnnexesBaseUTI {
namespace {

using TOctets = std::vector<uint8_t>;

const TGUID kAppelant = QL_GUID("{6D2A9E41-0B37-4C58-9F16-E8A4C2B7D053}");
constexpr uint8_t kMarqueTroisieme = 0x33;

class TInstanciateurQuiBaseUTI : public TImplemente<TObjetInterfacable, IInstanciateurQui> {
 public:
  TInstanciateurQuiBaseUTI() : TImplemente(true) {}
  bool AccepteSession(TypeGenreSession, const TGUID&, uint8_t, int32_t) override { return true; }
  std::unique_ptr<TQui> CreerQui(TypeGenreSession, const TGUID&, uint8_t, int32_t AIdent, uint32_t) override {
    return std::make_unique<TQuiAdminServeur>(static_cast<uint32_t>(AIdent));
  }
};

// A current-session accessor that also offers annex data: one marker byte.
class TAccesseurAvecAnnexes : public TImplemente<TObjetInterfacable, IAccesseurLectureSessionCourante,
                                                 IAccesseurLectureEcritureSessionCourante, IGestionDonneesAnnexes> {
 public:
  TAccesseurAvecAnnexes() : TImplemente(true) {}
  void GetSessionCourante(IPtr<ISessionUtilisateur>& ASession) override { ASession = FSession; }
  void SetSessionCourante(const IPtr<ISessionUtilisateur>& ASession) override { FSession = ASession; }
  void Ecrire(IFormatter& AFormateur, uint32_t) override { AFormateur.EcrireByte(kMarqueTroisieme); }
  IPtr<ITransactionBackendServices> Lire(IFormatter& AFormateur, uint32_t) override {
    Lus.push_back(AFormateur.LireByte());
    return nullptr;
  }
  std::vector<uint8_t> Lus;

 private:
  IPtr<ISessionUtilisateur> FSession;
};

class DonneesAnnexesBaseUTI : public ::testing::Test {
 protected:
  DonneesAnnexesBaseUTI() {
    Sessions = Creer<TGestionSessionsUtilisateurs>(
        Creer<TInformationApplication>(u"VELMORA", PQL_KX, KAP_Controleur, TypeVersion::Create({18, 0, 2, 5}), win64,
                                       FRANCE, seAucune),
        Accesseur, Creer<TNotifieurChangementSession>(), nullptr, nullptr, nullptr);
    Sessions->AjouterInstanciateurQui(Creer<TInstanciateurQuiBaseUTI>());
    Sessions->CreerSessionApi(kAppelant, 0, 1, {});
    Sessions->ActiverSession(kAppelant, true);
    DefinirLanguesInterfaceThread({0x040C, 0x0409});
  }
  ~DonneesAnnexesBaseUTI() override { DefinirLanguesInterfaceThread(FLanguesThread); }

  TOctets Ecrire(IGestionDonneesAnnexes& AGestion) {
    TMemoryStream flux;
    TFormateurBinaireLocal formateur(flux, Creer<TContexteSerialisation>());
    AGestion.Ecrire(formateur, 0);
    return TOctets(flux.Memory(), flux.Memory() + flux.GetSize());
  }
  // What the languages then the session write.
  TOctets LanguesPuisSession() {
    TMemoryStream flux;
    TFormateurBinaireLocal formateur(flux, Creer<TContexteSerialisation>());
    const TListeLanguesInterface langues = LanguesInterfacePreferees();
    formateur.EcrireInteger(static_cast<int32_t>(langues.size()));
    for (const uint16_t langue : langues) formateur.EcrireWord(langue);
    formateur.EcrireBuffer(&kAppelant, sizeof(kAppelant));
    return TOctets(flux.Memory(), flux.Memory() + flux.GetSize());
  }

  TListeLanguesInterface FLanguesThread = LanguesInterfaceThread();
  IPtr<TAccesseurAvecAnnexes> Accesseur = Creer<TAccesseurAvecAnnexes>();
  IPtr<IGestionSessionsUtilisateurs> Sessions;
};

// Languages, then session; the accessor's annex data only when asked, last.
TEST_F(DonneesAnnexesBaseUTI, ComposeLanguesPuisSessionPuisLaTroisiemeDemandee) {
  const TOctets attendu = LanguesPuisSession();
  EXPECT_EQ(Ecrire(*CreerGestionDonneesAnnexesBaseUTI(false, Sessions)), attendu);
  TOctets avecTroisieme = attendu;
  avecTroisieme.push_back(kMarqueTroisieme);
  const IPtr<IGestionDonneesAnnexes> gestion = CreerGestionDonneesAnnexesBaseUTI(true, Sessions);
  EXPECT_EQ(Ecrire(*gestion), avecTroisieme);

  // The serving side reads them in the same order and runs the call in the
  // caller's languages and session.
  DefinirLanguesInterfaceThread({0x0407});
  Sessions->ActiverSession(kAppelant, true);
  TFluxLectureOctets flux(avecTroisieme.data(), static_cast<int64_t>(avecTroisieme.size()));
  TFormateurBinaireLocal formateur(flux, Creer<TContexteSerialisation>());
  const IPtr<ITransactionBackendServices> transaction = gestion->Lire(formateur, 0);
  EXPECT_EQ(flux.GetPosition(), static_cast<int64_t>(avecTroisieme.size()));
  EXPECT_EQ(Accesseur->Lus, (std::vector<uint8_t>{kMarqueTroisieme}));
  ASSERT_TRUE(transaction);
  transaction->Commencer(nullptr);
  EXPECT_EQ(LanguesInterfaceThread(), (TListeLanguesInterface{0x040C, 0x0409}));
  EXPECT_EQ(Sessions->GetContexteSessionCourante().IdSession, kAppelant);
  transaction->Terminer(true);
  EXPECT_EQ(LanguesInterfaceThread(), (TListeLanguesInterface{0x0407}));
}

// Without the manager's accessor offering annex data, asking for the third
// adds nothing.
TEST_F(DonneesAnnexesBaseUTI, SansTroisiemeOfferteRienNeSAjoute) {
  const IPtr<IGestionSessionsUtilisateurs> sessions = Creer<TGestionSessionsUtilisateurs>(
      Creer<TInformationApplication>(u"VELMORA", PQL_KX, KAP_Controleur, TypeVersion::Create({18, 0, 2, 5}), win64,
                                     FRANCE, seAucune),
      Creer<TGestionSessionCourante>(), Creer<TNotifieurChangementSession>(), nullptr, nullptr, nullptr);
  sessions->AjouterInstanciateurQui(Creer<TInstanciateurQuiBaseUTI>());
  sessions->CreerSessionApi(kAppelant, 0, 1, {});
  sessions->ActiverSession(kAppelant, true);
  EXPECT_EQ(Ecrire(*CreerGestionDonneesAnnexesBaseUTI(true, sessions)), LanguesPuisSession());
}

TEST(SecurisationCompteServeur, TrouveeDansLeDictionnaireSeulementQuandRecensee) {
  class TSecurisation : public TImplemente<TObjetInterfacable, IGestionSecurisationCompteServeur> {
   public:
    TSecurisation() : TImplemente(true) {}
    bool EstAuthentifiee() override { return true; }
  };
  TDictionnaireExtensions dictionnaire;
  IPtr<IGestionSecurisationCompteServeur> trouvee;
  EXPECT_FALSE(TryGetGestionSecurisationCompteServeur(dictionnaire, trouvee));
  EXPECT_FALSE(trouvee);
  const IPtr<IGestionSecurisationCompteServeur> securisation = Creer<TSecurisation>();
  dictionnaire.AjouterExtension(IGestionSecurisationCompteServeur::IID, securisation);
  EXPECT_TRUE(TryGetGestionSecurisationCompteServeur(dictionnaire, trouvee));
  EXPECT_EQ(trouvee.Get(), securisation.Get());
}

TEST(InfosUtilisateurConnecte, GardeLaSessionEtLeNiveau) {
  const TInfosUtilisateurConnecte infos({kAppelant, 2});
  EXPECT_EQ(infos.GetContexteSession().IdSession, kAppelant);
  EXPECT_EQ(infos.GetContexteSession().NiveauImpersonnalisation, 2);
}

}  // namespace
}  // namespace ql::test_DonneesAnnexesBaseUTI
