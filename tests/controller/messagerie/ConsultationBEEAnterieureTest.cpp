// The previous year's sent mail read through the current base: two real
// managers on real stores in temporary data folders (last year's, whose
// senders recorded mails through the outbox, and this year's, started from
// last year's sender accounts), an injected clock driving the closing task,
// and the consultation's two remote services called over the invocation
// layer's in-process connection with the caller's token in the annex data.
#include "controller/messagerie/ConsultationBEEAnterieure.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "comm/interlocuteurs/ImplServiceGestionProxies.h"
#include "comm/interlocuteurs/InvocateurBoucleLocale.h"
#include "controller/messagerie/ConfigurationGestionBaseBBEE.h"
#include "controller/messagerie/GestionBaseBBEE.h"
#include "controller/messagerie/bbee/GestionDonneesAnnexesBBEE.h"
#include "framework/serialisation/ContexteSerialisation.h"
#include "framework/valeurs/FormatDateHeure.h"
#include "tests/commun/ContenuFichier.h"
#include "tests/commun/DossierDonneesDeTest.h"
#include "tests/commun/JournalOperationsDeTest.h"
#include "tests/commun/MessageLeve.h"
#include "tests/commun/VariableEnvironnementTemporaire.h"
#include "tests/controller/messagerie/bbee/BaseServicesBBEEDeTest.h"
#include "tests/controller/parametres/FichierParametresDeTest.h"

namespace ql::test_ConsultationBEEAnterieure {
namespace {

namespace fs = std::filesystem;
using L = TypeLoginOffusque;
using M = TypeMotDePasseOffusque;

constexpr TDateTime kMinute = 1.0 / (24 * 60);
// A date after every mail's.
constexpr TDateTime kJusquAuBout = 100000;
constexpr char16_t kNonAuthentifie[] = u"L'accès aux e-mails est interdit aux utilisateurs non authentifiés.";

// Every answer the services give through a callback.
class TRappels : public TImplemente<TObjetInterfacable, ICallbackAjoutAdresse, ICallbackVerificationAdresse,
                                    ICallbackReceptionListeEmails, ICallbackReceptionInfoEmails,
                                    ICallbackReceptionContenuCourrierEnvoye, ICallbackPeutConsulter> {
 public:
  TRappels() : TImplemente(true) {}
  void SurErreur(const String& AMessage) override { Erreurs.push_back(AMessage); }
  void SurAjoutAdresse(TypeJetonLoginBBEE AJeton) override { Jeton = AJeton; }
  void SurVerificationAdresse(TypeStatutAdresseBBEE, bool) override { Erreurs.push_back(u"adresse non vérifiée"); }
  void SurCreationJeton(TypeJetonLoginBBEE AJeton, TypeStatutAdresseBBEE, bool) override { Jeton = AJeton; }
  void SurReceptionListeEmails(const std::vector<String>& AIdentifiants) override { Liste = AIdentifiants; }
  void SurReceptionInfoEmails(const TableauInfoCourriersEnvoyes& AInfoEmails) override { Infos = AInfoEmails; }
  void SurReceptionContenuCourrierEnvoye(const TypeInfoCourrierEnvoye& AInfo) override { Contenu = AInfo; }
  void SurReceptionPeutConsulter(bool APeutConsulter) override { PeutConsulter = APeutConsulter; }

  TypeJetonLoginBBEE Jeton = 0;
  std::vector<String> Erreurs;
  std::optional<std::vector<String>> Liste;
  TableauInfoCourriersEnvoyes Infos;
  TypeInfoCourrierEnvoye Contenu;
  std::optional<bool> PeutConsulter;
};

// A manager of one data folder, opened as the controller opens it.
struct TBanc {
  TGestionBaseBBEE& Ouvrir() {
    Configuration = Creer<TConfigurationGestionBaseBBEE>(IPtr<IGestionnaireRepertoire>(), Dossiers, Fichier.Ouvrir(),
                                                         [this] { return *Maintenant; });
    TGestionBaseBBEE::TOptions options;
    options.Horloge = [this] { return *Maintenant; };
    options.JournalBEE = JournalBEE;
    Gestion = Creer<TGestionBaseBBEE>(nullptr, Creer<test::TJournalOperationsDeTest>(), nullptr, nullptr,
                                      IPtr<IConfigurationGestionBaseBBEE>(Configuration), Dossiers, 8196, options);
    Gestion->Instancier();
    Gestion->LireBase();
    return *Gestion;
  }
  // Registers the address (this base's first account of it) or logs it in.
  TypeJetonLoginBBEE Jeton(StringView AAdresse, bool AInscrire) {
    const IPtr<TRappels> rappels = Creer<TRappels>();
    const IPtr<IServiceAuthentification> authentification = Gestion->GetServiceAuthentification();
    if (AInscrire) {
      authentification->AjouterAdresseAsync(L(AAdresse), M(u"Clé de " + String(AAdresse)), L(u"Ville ?"), M(u"Brest"),
                                            false, L(u"dupont"), IPtr<ICallbackAjoutAdresse>(rappels));
    } else {
      authentification->CreerJetonAsync(L(AAdresse), M(u"Clé de " + String(AAdresse)),
                                        IPtr<ICallbackVerificationAdresse>(rappels));
    }
    EXPECT_TRUE(rappels->Erreurs.empty()) << StringVersUtf8(rappels->Erreurs.front());
    return rappels->Jeton;
  }
  // Runs AAppel for the holder of AJeton, as the annex data of a call do.
  template <class F>
  auto Pour(TypeJetonLoginBBEE AJeton, F&& AAppel) {
    const IPtr<IContexteBEE> contexte = Gestion->GetContexte();
    contexte->Activer(AJeton);
    struct TRestauration {
      IContexteBEE& Contexte;
      ~TRestauration() { Contexte.Restaurer(); }
    } restauration{*contexte};
    return AAppel();
  }
  fs::path DossierBase() const { return Dossier.Chemin() / "BaseEmailsEnvoyes"; }
  fs::path DossierArchives() const { return DossierBase() / "SauvegardesBEE"; }

  TDateTime* Maintenant = nullptr;
  TDossierTemporaireTest Dossier;
  IPtr<IDossierSpecial> Dossiers = Creer<test::TDossierDonneesDeTest>(Dossier.Chemin());
  test::TFichierParametresDeTest Fichier;
  IPtr<test::TJournalBEEDeTest> JournalBEE = Creer<test::TJournalBEEDeTest>();
  IPtr<TConfigurationGestionBaseBBEE> Configuration;
  IPtr<TGestionBaseBBEE> Gestion;
};

// Last year: two senders with a mail each ("anne" two of them); this year:
// the base started from last year's accounts, its previous year's folder
// set to last year's base folder.
struct TDeuxAnnees {
  TDeuxAnnees() {
    Precedente.Maintenant = Courante.Maintenant = &Maintenant;
    Precedente.Ouvrir();
    const TypeJetonLoginBBEE anne = Precedente.Jeton(u"anne@x.fr", true);
    const TypeJetonLoginBBEE paul = Precedente.Jeton(u"paul@x.fr", true);
    const IPtr<IServiceGestionBoiteEnvoiEMail> boite = Precedente.Gestion->GetServiceGestionBoiteEnvoiEMail();
    Precedente.Pour(anne, [&] {
      boite->AjouterEmails({test::CourrierBBEEDeTest(u"<a1@x>", u"Réunion de rentrée"),
                            test::CourrierBBEEDeTest(u"<a2@x>", u"Sortie au musée")});
      return 0;
    });
    Precedente.Pour(paul, [&] {
      boite->AjouterEmails({test::CourrierBBEEDeTest(u"<p1@x>", u"Conseil de classe")});
      return 0;
    });
    // An archive holding both accounts, from which this year starts.
    Precedente.Gestion->CompacterSiNecessaire();
    Precedente.Gestion->Fermer();
    Precedente.Gestion = nullptr;
    const std::vector<String> archives = [&] {
      std::vector<String> noms;
      for (const auto& entree : fs::directory_iterator(Precedente.DossierArchives()))
        noms.push_back(Utf8VersString(entree.path().string()));
      std::sort(noms.begin(), noms.end());
      return noms;
    }();
    Maintenant += 365;
    Courante.Ouvrir();
    Courante.Gestion->RestaurerComptesExpediteurs(archives.back());
    Courante.Gestion->SetCheminMonofichierPrecedent(Utf8VersString(Precedente.DossierBase().string()));
  }
  TConsultationBEEAnterieure& Consultation() { return *Courante.Gestion->GetConsultation(); }
  fs::path StockPrecedent() const { return Precedente.DossierBase() / "emails.bee"; }

  TDateTime Maintenant = EncoderDate(2024, 6, 20) + EncoderHeure(10, 0, 0, 0);
  TBanc Precedente;
  TBanc Courante;
};

// Opened at the first query as a base of its own (kind 1, not published),
// each query keeping it ten more minutes; a caller reads only the mail of
// his own sender, the bodies opening under this year's account's key; the
// store's bytes never change.
TEST(ConsultationBEEAnterieure, TheCallersMailIsReadOnDemandAndTheStoreClosesTenMinutesAfterTheLastQuery) {
  TDeuxAnnees deux;
  TConsultationBEEAnterieure& c = deux.Consultation();
  EXPECT_TRUE(c.PeutConsulter());
  EXPECT_FALSE(c.EstOuverte());
  const TypeJetonLoginBBEE anne = deux.Courante.Jeton(u"anne@x.fr", false);
  const TypeJetonLoginBBEE paul = deux.Courante.Jeton(u"paul@x.fr", false);
  ASSERT_NE(anne, 0u);
  ASSERT_NE(paul, 0u);

  EXPECT_EQ(deux.Courante.Pour(anne, [&] { return c.DemanderListeEmails(); }),
            (std::vector<String>{u"<a1@x>", u"<a2@x>"}));
  ASSERT_TRUE(c.EstOuverte());
  // Read once the store is open: the last year's closing may leave its last
  // commit in the recovery file, which this opening applies as any opening
  // of the store does. From here on no query, closing or reopening changes
  // a byte.
  const std::string avant = test::ContenuFichier(deux.StockPrecedent());
  EXPECT_EQ(c.GetNetBase()->GetBaseBBEE()->GetGenreBase(), 1);
  EXPECT_FALSE(c.GetNetBase()->GetPubliee());
  EXPECT_EQ(deux.Courante.Pour(paul, [&] { return c.DemanderListeEmails(); }), std::vector<String>{u"<p1@x>"});
  EXPECT_EQ(deux.Courante.Pour(paul, [&] { return c.DemanderContenuCourrierEnvoye(u"<p1@x>"); }).Contenu,
            u"Conseil de classe");
  // Another sender's mail is refused to him, by the outbox's own rule.
  EXPECT_EQ(MessageLeve([&] { deux.Courante.Pour(paul, [&] { return c.DemanderContenuCourrierEnvoye(u"<a1@x>"); }); }),
            u"Vous n'êtes pas autorisé à effectuer cette opération");
  const TableauInfoCourriersEnvoyes infos =
      deux.Courante.Pour(anne, [&] { return c.DemanderInfoEmails({u"<a2@x>"}); });
  ASSERT_EQ(infos.size(), 1u);
  EXPECT_EQ(infos[0].AdresseExpediteur, u"anne@x.fr");
  EXPECT_EQ(infos[0].Destinataires.size(), 3u);
  EXPECT_EQ(deux.Courante.Pour(anne, [&] { return c.DemanderListeEmailsParDate(0, kJusquAuBout); }).size(), 2u);
  // Without a token: refused, as the outbox refuses.
  EXPECT_EQ(MessageLeve([&] { static_cast<void>(c.DemanderListeEmails()); }), kNonAuthentifie);

  // Nine minutes later a query keeps it open; 9 more minutes: still open;
  // ten minutes after that query: closed.
  deux.Maintenant += 9 * kMinute;
  EXPECT_EQ(deux.Courante.Pour(anne, [&] { return c.DemanderListeEmails(); }).size(), 2u);
  deux.Maintenant += 9.9 * kMinute;
  c.TacheFermeture().ExecuterSiNecessaire();
  EXPECT_TRUE(c.EstOuverte());
  deux.Maintenant += 0.2 * kMinute;
  c.TacheFermeture().ExecuterSiNecessaire();
  EXPECT_FALSE(c.EstOuverte());
  EXPECT_FALSE(c.TacheFermeture().Actif());
  EXPECT_EQ(test::ContenuFichier(deux.StockPrecedent()), avant);

  // Opened again by the next query; a new folder closes it at once.
  EXPECT_EQ(deux.Courante.Pour(paul, [&] { return c.DemanderListeEmails(); }).size(), 1u);
  EXPECT_TRUE(c.EstOuverte());
  deux.Courante.Gestion->SetCheminMonofichierPrecedent(Utf8VersString(deux.Courante.Dossier.Chemin().string()));
  EXPECT_FALSE(c.EstOuverte());
  EXPECT_EQ(StringVersUtf8(c.GetFichier()), (deux.Courante.Dossier.Chemin() / "emails.bee").string());
  EXPECT_FALSE(c.PeutConsulter());
  EXPECT_TRUE(deux.Courante.Pour(paul, [&] { return c.DemanderListeEmails(); }).empty());
  EXPECT_EQ(test::ContenuFichier(deux.StockPrecedent()), avant);
}

// Nothing to read: no folder, a folder without "emails.bee", a store
// holding only "@VersionBee" (opened, an empty base), one that is not a
// store, and a sender who had no account last year: empty answers.
TEST(ConsultationBEEAnterieure, MissingEmptyOrUnreadableStoresGiveEmptyAnswers) {
  TDeuxAnnees deux;
  TConsultationBEEAnterieure& c = deux.Consultation();
  const TypeJetonLoginBBEE nouveau = deux.Courante.Jeton(u"nouveau@x.fr", true);
  const TypeJetonLoginBBEE anne = deux.Courante.Jeton(u"anne@x.fr", false);
  EXPECT_TRUE(deux.Courante.Pour(nouveau, [&] { return c.DemanderListeEmails(); }).empty());
  EXPECT_TRUE(c.EstOuverte());

  TDossierTemporaireTest autre;
  const fs::path seule = autre.Chemin() / "seule.bee";
  {
    TMonoFichierTransactionnel stockage(mftAutonome, "", seule.string(), 0);
    stockage.EcrireValeur<int32_t>(kCheminVersionBBEE, kVersionBBEE, false);
    stockage.Commit();
  }
  const fs::path illisible = autre.Chemin() / "illisible.bee";
  std::ofstream(illisible) << std::string(9000, 'x');
  const struct {
    const char* Cas;
    String Chemin;
    bool PeutConsulter;
    bool Ouverte;
  } cas[] = {
      {"aucun dossier", u"", false, false},
      {"dossier sans emails.bee", Utf8VersString((autre.Chemin() / "emails.bee").string()), false, false},
      {"@VersionBee seul", Utf8VersString(seule.string()), true, true},
      {"pas un stock", Utf8VersString(illisible.string()), true, false},
  };
  for (const auto& k : cas) {
    SCOPED_TRACE(k.Cas);
    c.SetFichier(k.Chemin);
    EXPECT_EQ(c.PeutConsulter(), k.PeutConsulter);
    EXPECT_TRUE(deux.Courante.Pour(anne, [&] { return c.DemanderListeEmails(); }).empty());
    EXPECT_TRUE(deux.Courante.Pour(anne, [&] { return c.DemanderInfoEmails({u"<a1@x>"}); }).empty());
    EXPECT_TRUE(deux.Courante.Pour(anne, [&] { return c.DemanderContenuCourrierEnvoye(u"<a1@x>"); }).MessageId.empty());
    EXPECT_TRUE(deux.Courante.Pour(anne, [&] { return c.DemanderListeEmailsParDate(0, kJusquAuBout); }).empty());
    EXPECT_EQ(c.EstOuverte(), k.Ouverte);
  }
  // What could not be read is left as it was.
  EXPECT_EQ(test::ContenuFichier(illisible), std::string(9000, 'x'));
}

// Both remote services as a product application calls them: proxies loaded
// over the in-process connection, the caller's token carried by the base's
// annex data; PeutConsulter goes without a token, the asynchronous service
// answers through the callbacks, a failure through SurErreur.
TEST(ConsultationBEEAnterieure, BothRemoteServicesAnswerOverRealCalls) {
  TDeuxAnnees deux;
  TNetBaseBBEE& netBase = *deux.Courante.Gestion->GetNetBase();
  TListeProxiesServicesInvocables* services = netBase.GetInterlocuteur()->GetServices();
  const IPtr<IGestionUtilisateurConnecteBBEE> connecte =
      netBase.GetBaseBBEE()->GetDictionnaireExtensions().Get<IGestionUtilisateurConnecteBBEE>(false);
  const IPtr<IGestionDonneesAnnexes> annexes = Creer<TGestionDonneesAnnexesBBEE>(connecte);
  CreerService<TServiceGestionProxies>(services, annexes);
  const IPtr<test::TMemoireJetonBBEEDeTest> memoire = Creer<test::TMemoireJetonBBEEDeTest>();
  IPtr<TConnexionBoucleLocale> connexion = Creer<TConnexionBoucleLocale>(0x4u, services, annexes);
  const IPtr<TContexteSerialisation> contexte = Creer<TContexteSerialisation>();
  contexte->SetInterface(kNomMemorisationJetonLoginBBEEContexte, IPtr<IMemorisationJetonLoginBBEE>(memoire));
  connexion->CoteAppelant().SetContexteSerialisation(contexte);
  TListeProxiesServicesInvocables proxies;
  connexion->ChargerProxies(proxies);
  {
    const IPtr<IServiceConsultationBEEAnterieure> consultation =
        proxies.GetService<IServiceConsultationBEEAnterieure>();
    const IPtr<IServiceConsultationBEEAnterieureAsync> async =
        proxies.GetService<IServiceConsultationBEEAnterieureAsync>();
    ASSERT_TRUE(consultation && async);
    EXPECT_TRUE(consultation->PeutConsulter());
    const IPtr<TRappels> rappels = Creer<TRappels>();
    async->PeutConsulter(IPtr<ICallbackPeutConsulter>(rappels));
    EXPECT_EQ(rappels->PeutConsulter, std::optional<bool>(true));
    EXPECT_EQ(MessageLeve([&] { static_cast<void>(consultation->DemanderListeEmails()); }), kNonAuthentifie);
    // Without a token the base's annex data refuse the call before it
    // reaches either service.
    EXPECT_EQ(MessageLeve([&] { async->DemanderListeEmails(IPtr<ICallbackReceptionListeEmails>(rappels)); }),
              kNonAuthentifie);

    // The token is issued to this connection's caller, as to a product
    // application's.
    proxies.GetService<IServiceAuthentification>()->CreerJetonAsync(L(u"anne@x.fr"), M(u"Clé de anne@x.fr"),
                                                                    IPtr<ICallbackVerificationAdresse>(rappels));
    memoire->Jeton = rappels->Jeton;
    ASSERT_NE(memoire->Jeton, 0u);
    EXPECT_EQ(consultation->DemanderListeEmails(), (std::vector<String>{u"<a1@x>", u"<a2@x>"}));
    EXPECT_EQ(consultation->DemanderContenuCourrierEnvoye(u"<a2@x>").Contenu, u"Sortie au musée");
    async->DemanderListeEmailsParDate(0, kJusquAuBout, IPtr<ICallbackReceptionListeEmails>(rappels));
    EXPECT_EQ(rappels->Liste, (std::vector<String>{u"<a1@x>", u"<a2@x>"}));
    async->DemanderInfoEmails({u"<a1@x>"}, IPtr<ICallbackReceptionInfoEmails>(rappels));
    ASSERT_EQ(rappels->Infos.size(), 1u);
    EXPECT_EQ(rappels->Infos[0].MessageId, u"<a1@x>");
    async->DemanderContenuCourrierEnvoye(u"<a1@x>", IPtr<ICallbackReceptionContenuCourrierEnvoye>(rappels));
    EXPECT_EQ(rappels->Contenu.Contenu, u"Réunion de rentrée");
    EXPECT_TRUE(rappels->Erreurs.empty());
    // Another sender's mail: the outbox's refusal, through SurErreur.
    async->DemanderContenuCourrierEnvoye(u"<p1@x>", IPtr<ICallbackReceptionContenuCourrierEnvoye>(rappels));
    EXPECT_EQ(rappels->Erreurs, std::vector<String>{u"Vous n'êtes pas autorisé à effectuer cette opération"});
  }
  proxies.Vider();
  connexion = nullptr;
}

}  // namespace
}  // namespace ql::test_ConsultationBEEAnterieure
