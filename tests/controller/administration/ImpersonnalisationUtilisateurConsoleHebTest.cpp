/*
 * Exercises the object that switches the current session while an HTTP request is handled and
 * switches it back afterwards. The fixture registers two makers of callers, opens the application
 * session and creates a super administrator. A test usually sets the options, builds the object
 * through CreerObjet, feeds it a GET made by Echange, and then checks the current session, the
 * trace file or the operations journal. Impersonnaliser returns a context to hand to
 * Desimpersonnaliser, or null when nothing was switched. The options outlive a test, so a guard
 * held by the fixture saves and restores them.
 */
#include "controller/administration/ImpersonnalisationUtilisateurConsoleHeb.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "controller/gestionbu/DonneesAnnexesBaseUTI.h"
#include "controller/logins/RemplisseursSessionConsole.h"
#include "framework/application/Type_OptionsCommunProduits.h"
#include "framework/base/Exception.h"
#include "framework/invocation/sessions/I_QuiUtilisateurUTI.h"
#include "platform/reseau/ApiServeurHttp.h"
#include "tests/commun/ContenuFichier.h"
#include "tests/commun/JournalOperationsDeTest.h"
#include "tests/commun/RegexDeTest.h"
#include "tests/commun/VariableEnvironnementTemporaire.h"
#include "tests/controller/logins/SessionsControleurDeTest.h"
#include "web/http/EchangeServeurHttp.h"

namespace ql::test_ImpersonnalisationUtilisateurConsoleHeb {
namespace {

using TEntetes = std::vector<std::pair<std::string, std::string>>;
using TImpersonnalisation = TImpersonnalisationUtilisateurConsoleHeb;

// An exchange holding a GET whose other headers are AEntetes, as the HTTP
// layer writes it.
IPtr<TEchangeServeurHttp> Echange(const TEntetes& AEntetes) {
  platform::TRequeteHttpRecue requete;
  requete.IdRequete = 7;
  requete.Verbe = platform::VerbeHttp::Get;
  requete.TexteVerbe = "GET";
  requete.Chemin = "/kx/administration/controleur/";
  // Headers keep the order given by the test, and a repeated name would be kept twice. The
  // expected trace lines depend on that order.
  for (const auto& [nom, valeur] : AEntetes) requete.AutresEntetes.emplace_back(nom, valeur);
  const std::vector<uint8_t> enregistrement = platform::EcrireRequeteHttpRecue(requete);
  IPtr<TEchangeServeurHttp> echange = Creer<TEchangeServeurHttp>();
  // The buffer is sized before the copy below, which checks no bound itself: the encoded record
  // has to fit in kTailleTamponRequeteHttp.
  echange->SetTailleTamponRequete(platform::kTailleTamponRequeteHttp);
  std::copy(enregistrement.begin(), enregistrement.end(), echange->TamponRequete());
  return echange;
}

// A product's client: a caller that is no user of the user base.
class TQuiClientProduit : public TQui {
 public:
  uint32_t GetIdentUtilisateur() override { return 12; }
  uint32_t GetIdentSecondaire() override { return 0; }
  uint8_t GetGenreIndividu() override { return 1; }
  String GetIdentite(int32_t) override { return u"Client"; }
  TypeLoginOffusque GetLogin() override { return {}; }
  TypeMotDePasseOffusque GetEmpreinteMotDePasse() override { return {}; }
};

// Makes it for the executable sessions of user kind 1.
class TInstanciateurQuiClientProduit : public TImplemente<TObjetInterfacable, IInstanciateurQui> {
 public:
  TInstanciateurQuiClientProduit() : TImplemente(true) {}
  // Both conditions must hold, so an HTTP session, or an executable one of another user kind, is
  // never given this caller.
  bool AccepteSession(TypeGenreSession AGenre, const TGUID&, uint8_t AGenreUtilisateur, int32_t) override {
    return AGenre == gsClientExecutable && AGenreUtilisateur == 1;
  }
  std::unique_ptr<TQui> CreerQui(TypeGenreSession, const TGUID&, uint8_t, int32_t, uint32_t) override {
    return std::make_unique<TQuiClientProduit>();
  }
};

// The two options read, traces on and no simulated user unless a test says
// otherwise; put back afterwards.
class TOptionsConsoleHebDeTest {
 public:
  // The initialisers save the values found before the body overwrites them. Assigning first would
  // make the destructor put the test's own values back.
  TOptionsConsoleHebDeTest()
      : FTraces(OptionsCommunProduits().TracesSessionsUtilisateurs),
        FIdent(OptionsCommunProduits().IdentUtilisateurSimuleConsoleHebergement) {
    OptionsCommunProduits().TracesSessionsUtilisateurs = true;
    OptionsCommunProduits().IdentUtilisateurSimuleConsoleHebergement = 0;
  }
  ~TOptionsConsoleHebDeTest() {
    OptionsCommunProduits().TracesSessionsUtilisateurs = FTraces;
    OptionsCommunProduits().IdentUtilisateurSimuleConsoleHebergement = FIdent;
  }
  // A copy would write the saved values back a second time, possibly over those of a later test,
  // so copying is forbidden.
  TOptionsConsoleHebDeTest(const TOptionsConsoleHebDeTest&) = delete;
  TOptionsConsoleHebDeTest& operator=(const TOptionsConsoleHebDeTest&) = delete;

 private:
  bool FTraces;
  int32_t FIdent;
};

// The controller's sessions with the application's current, a super
// administrator of the base, the journals' folder and the operations
// journal.
class ImpersonnalisationUtilisateurConsoleHeb : public ::testing::Test {
 protected:
  ImpersonnalisationUtilisateurConsoleHeb() {
    Sessions.Gestion->AjouterInstanciateurQui(Creer<TInstanciateurQuiAdminServeurAnonyme>());
    Sessions.Gestion->AjouterInstanciateurQui(Creer<TInstanciateurQuiClientProduit>());
    Sessions.Gestion->CreerSessionApplicative();
    // Read while the application session is the only one opened here. The tests compare with it to
    // see that an end has restored the starting state.
    Application = Courante();
    Super = Sessions.Utilisateur(u"Super", {FU_UtilisateurBase, FU_SuperAdministrateur, FU_AdminBasePotentiel});
  }

  // The previous one goes first: its trace's last line would land in the
  // new one's file.
  TImpersonnalisation& CreerObjet() {
    Objet = nullptr;
    Objet = Creer<TImpersonnalisation>(Sessions.Gestion, String(Dossier.Chemin().u16string()),
                                      IPtr<IAdminJournalEvenement>(Journal));
    // The fixture stays the owner. The reference is good until the next CreerObjet or until Objet
    // is cleared.
    return *Objet;
  }
  IPtr<ISessionUtilisateur> Courante() {
    // Stays null when no session is current, a result that ASessionClosedMeanwhileIsNotRestored
    // expects.
    IPtr<ISessionUtilisateur> courante;
    Sessions.Gestion->GetAccesseurSessionCourante()->GetSessionCourante(courante);
    return courante;
  }
  IPtr<ISessionUtilisateur> SessionProduit() {
    TypeCreationSessionClientExecutable creation;
    creation.Produit = PQL_KX;
    creation.GenreApplication = KAP_Client;
    creation.IdInterlocuteur = Sessions.Interlocuteur;
    // Kind 1 together with an executable session is the pair TInstanciateurQuiClientProduit
    // accepts. Another value here would no longer give a TQuiClientProduit.
    creation.Acces.GenreUtilisateur = 1;
    return Sessions.Gestion->CreerSessionClientExecutable(creation);
  }
  std::filesystem::path CheminTrace() const {
    // Starts from the same folder that CreerObjet passes to the object, so both sides mean the
    // same file.
    return Dossier.Chemin() / TImpersonnalisation::kDossierTrace / TImpersonnalisation::kFichierTrace;
  }
  std::string Trace() const { return test::ContenuFichier(CheminTrace()); }
  // The trace's lines without their dates.
  std::vector<std::string> LignesTrace() const {
    // Anchored at the start, so only a leading date goes. A line without one, such as the later
    // lines of a message holding several, is kept unchanged. Being static, the expression is built
    // once.
    static const test::TRegexDeTest date(R"(^\d{2}/\d{2}/\d{4} \d{2}:\d{2}:\d{2}:\d{3} : )");
    std::vector<std::string> lignes;
    const std::string texte = Trace();
    // Cuts at each CR LF and skips its two characters. With "ab\r\ncd\r\n", debut is 0 and fin 2,
    // giving "ab"; then 4 and 6, giving "cd"; from 8 nothing is found and the loop ends. An empty
    // line gives an empty string, while text after the last CR LF is dropped.
    for (std::size_t debut = 0, fin; (fin = texte.find("\r\n", debut)) != std::string::npos; debut = fin + 2)
      lignes.push_back(date.Remplacer(texte.substr(debut, fin - debut), ""));
    return lignes;
  }

  // Declared first, so it is built before the other members and destroyed after them: the options
  // are still the test's own when Objet and the sessions go.
  TOptionsConsoleHebDeTest Options;
  TDossierTemporaireTest Dossier;
  test::TSessionsControleurDeTest Sessions;
  // Shared with the object under test, so the entries it writes can be read here directly.
  const IPtr<test::TJournalOperationsDeTest> Journal = Creer<test::TJournalOperationsDeTest>();
  IPtr<ISessionUtilisateur> Application;
  int32_t Super = 0;
  // Freed before the folder goes: its trace writes a last line then.
  IPtr<TImpersonnalisation> Objet;
};

TEST_F(ImpersonnalisationUtilisateurConsoleHeb, WithoutHeaderNorSimulatedUserNothingIsImpersonated) {
  TImpersonnalisation& objet = CreerObjet();
  const IPtr<TEchangeServeurHttp> echange = Echange({{"X-Autre", "valeur"}});
  EXPECT_EQ(objet.Impersonnaliser(*echange), nullptr);
  EXPECT_EQ(Courante(), Application);
  // The headers are listed one per line, then comes an empty line, then the decision. A header
  // other than the session one shows its value in clear.
  EXPECT_EQ(LignesTrace(), (std::vector<std::string>{
                               "Trace activée (1).",
                               "TImpersonnalisationUtilisateurConsoleHeb.Impersonnaliser () : X-Autre : valeur",
                               "",
                               "Pas d'entête trouvée -> pas d'impersonnalisation"}));
  // With no simulated user there is no warning at creation, unlike in
  // TheSimulatedUsersSessionFollowsTheOption.
  EXPECT_TRUE(Journal->Entrees.empty());
}

// The session the header names runs the request when it is an
// administrator's: a user of the base or the first connection's
// administrator. The header's value never reaches the trace, in either
// case of its digits.
TEST_F(ImpersonnalisationUtilisateurConsoleHeb, OnlyAnAdministratorsSessionIsImpersonated) {
  struct TypeCas {
    const char* Nom;
    IPtr<ISessionUtilisateur> Session;
    String Entete;
    bool Impersonne;
    // The trace's lines after the header's.
    std::vector<std::string> Fin;
  };
  const std::vector<std::string> trouvee{"Session trouvée"};
  const std::vector<std::string> refusee{"Session trouvée", "Pas d'impersonnalisation"};
  const IPtr<ISessionUtilisateur> super = Sessions.Session(gsClientHttp, Super);
  const IPtr<ISessionUtilisateur> premiere = Sessions.Session(gsClientHttp, kIdentAdminServeurPremiereConnexion);
  const IPtr<ISessionUtilisateur> anonyme = Sessions.Session(gsClientExecutable, kIdentAdminServeurAnonyme);
  const IPtr<ISessionUtilisateur> produit = SessionProduit();
  // Well formed but borne by no session, so the lookup fails without raising. Text that is no
  // identifier takes another path, tested in AHeaderThatIsNoGuidRaisesAndIsNotTraced.
  const TGUID inconnue = QL_GUID("{0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0}");
  const auto minuscules = [](String ATexte) {
    // Only A to F change: 'A' is 65 and becomes 97, 'a'. Digits, hyphens and braces pass through
    // untouched.
    std::transform(ATexte.begin(), ATexte.end(), ATexte.begin(),
                   [](char16_t c) { return c >= u'A' && c <= u'F' ? static_cast<char16_t>(c + 32) : c; });
    return ATexte;
  };
  for (const TypeCas& cas : {
           TypeCas{"super administrator", super, super->GetIdSession().EnTexte(), true, trouvee},
           TypeCas{"lower-case digits", super, minuscules(super->GetIdSession().EnTexte()), true, trouvee},
           TypeCas{"first connection", premiere, premiere->GetIdSession().EnTexte(), true, trouvee},
           TypeCas{"anonymous administrator", anonyme, anonyme->GetIdSession().EnTexte(), false, refusee},
           TypeCas{"product client", produit, produit->GetIdSession().EnTexte(), false, refusee},
           TypeCas{"application", Application, TGUID{}.EnTexte(), false, refusee},
           TypeCas{"unknown session", nullptr, inconnue.EnTexte(), false, {"Session non trouvée"}},
       }) {
    SCOPED_TRACE(cas.Nom);
    // A new object for each case empties the trace, so the lines compared below belong to that
    // case alone.
    TImpersonnalisation& objet = CreerObjet();
    const std::string entete = StringVersUtf8(cas.Entete);
    // The header name is in lower case here and in mixed case in the other tests: it must be
    // recognised in both forms.
    const IPtr<TEchangeServeurHttp> echange = Echange({{"x-idsessionadministrateur", entete}, {"X-Autre", "v"}});
    std::unique_ptr<TObject> contexte = objet.Impersonnaliser(*echange);
    EXPECT_EQ(contexte != nullptr, cas.Impersonne);
    EXPECT_EQ(Courante(), cas.Impersonne ? cas.Session : Application);
    // Called for the refused cases too, where the context is null, since callers may end without
    // testing what they received.
    objet.Desimpersonnaliser(contexte);
    EXPECT_EQ(contexte, nullptr);
    EXPECT_EQ(Courante(), Application);

    // The identifier is masked in both places where it would appear, the list of headers and the
    // decision line.
    std::vector<std::string> attendues{
        "Trace activée (1).",
        "TImpersonnalisationUtilisateurConsoleHeb.Impersonnaliser () : x-idsessionadministrateur : ***",
        "X-Autre : v", "", "Entete avec Id Session trouvée. Id session = \"***\""};
    attendues.insert(attendues.end(), cas.Fin.begin(), cas.Fin.end());
    EXPECT_EQ(LignesTrace(), attendues);
    EXPECT_EQ(Trace().find(entete), std::string::npos);
    // Looks for a fragment as well, so that partial masking fails too: in a text starting with
    // "{0F1E2D3C-", the eight characters after the first are "0F1E2D3C".
    EXPECT_EQ(Trace().find(entete.substr(1, 8)), std::string::npos);
  }
}

// The saved context puts back, at the end, what was current before; nested
// impersonations end in reverse order, also when the code between raises.
TEST_F(ImpersonnalisationUtilisateurConsoleHeb, EachEndRestoresWhatWasCurrentBefore) {
  TImpersonnalisation& objet = CreerObjet();
  const IPtr<ISessionUtilisateur> super = Sessions.Session(gsClientHttp, Super);
  const IPtr<ISessionUtilisateur> premiere = Sessions.Session(gsClientHttp, kIdentAdminServeurPremiereConnexion);
  const IPtr<TEchangeServeurHttp> exterieur =
      Echange({{"X-IdSessionAdministrateur", StringVersUtf8(super->GetIdSession().EnTexte())}});
  const IPtr<TEchangeServeurHttp> interieur =
      Echange({{"X-IdSessionAdministrateur", StringVersUtf8(premiere->GetIdSession().EnTexte())}});

  std::unique_ptr<TObject> contexteExterieur = objet.Impersonnaliser(*exterieur);
  ASSERT_NE(contexteExterieur, nullptr);
  EXPECT_EQ(Courante(), super);
  // This second context has to remember super, the session current at this moment, and not the
  // application's.
  std::unique_ptr<TObject> contexteInterieur = objet.Impersonnaliser(*interieur);
  ASSERT_NE(contexteInterieur, nullptr);
  // Stands for a request handler that fails: the inner impersonation is ended from the catch
  // block, while the outer one is still open.
  try {
    EXPECT_EQ(Courante(), premiere);
    throw Exception(u"gestionnaire en échec");
  } catch (const Exception&) {
    objet.Desimpersonnaliser(contexteInterieur);
  }
  EXPECT_EQ(Courante(), super);
  objet.Desimpersonnaliser(contexteExterieur);
  EXPECT_EQ(Courante(), Application);

  // Nothing to end: nothing changes.
  std::unique_ptr<TObject> aucun;
  objet.Desimpersonnaliser(aucun);
  EXPECT_EQ(Courante(), Application);
}

// The session current before is closed while the request runs: the end
// leaves no session current, and hands the saved level to the manager.
TEST_F(ImpersonnalisationUtilisateurConsoleHeb, ASessionClosedMeanwhileIsNotRestored) {
  TImpersonnalisation& objet = CreerObjet();
  const IPtr<ISessionUtilisateur> console = Sessions.Session(gsClientExecutable, Super);
  // Gives console a stacked session before it becomes current, so that the saved context has a
  // level other than zero to carry, checked as 1 below.
  console->EmpilerSession(Application);
  (void)Sessions.Gestion->ActiverSession(console->GetIdSession(), true);
  const IPtr<ISessionUtilisateur> super = Sessions.Session(gsClientHttp, Super);
  const IPtr<TEchangeServeurHttp> echange =
      Echange({{"X-IdSessionAdministrateur", StringVersUtf8(super->GetIdSession().EnTexte())}});

  std::unique_ptr<TObject> contexte = objet.Impersonnaliser(*echange);
  ASSERT_NE(contexte, nullptr);
  // Callers see the context as a plain TObject. The cast reaches the concrete type, to read which
  // session and which level were saved.
  const auto* infos = dynamic_cast<TInfosUtilisateurConnecte*>(contexte.get());
  ASSERT_NE(infos, nullptr);
  EXPECT_EQ(infos->GetContexteSession().IdSession, console->GetIdSession());
  EXPECT_EQ(infos->GetContexteSession().NiveauImpersonnalisation, 1);
  EXPECT_EQ(console->DepilerSession(), Application);
  EXPECT_EQ(Courante(), super);
  // Closed while super is current, so the identifier kept in the context no longer leads to a
  // usable session when the end comes.
  Sessions.Gestion->FermerSessionClient(console->GetIdSession(), nullptr);
  ASSERT_TRUE(console->EstInvalide());

  objet.Desimpersonnaliser(contexte);
  EXPECT_EQ(contexte, nullptr);
  // Null, and not Application: the end does not fall back on another session when the saved one is
  // gone.
  EXPECT_EQ(Courante(), nullptr);
}

TEST_F(ImpersonnalisationUtilisateurConsoleHeb, AHeaderThatIsNoGuidRaisesAndIsNotTraced) {
  TImpersonnalisation& objet = CreerObjet();
  const IPtr<TEchangeServeurHttp> echange = Echange({{"X-IdSessionAdministrateur", "jeton-secret-42"}});
  // The exception leaves before any context is handed out, so the caller has nothing to end and
  // the current session must be unchanged.
  EXPECT_THROW((void)objet.Impersonnaliser(*echange), EConvertError);
  EXPECT_EQ(Courante(), Application);
  EXPECT_NE(Trace().find("Id session = \"***\""), std::string::npos) << Trace();
  EXPECT_EQ(Trace().find("jeton-secret-42"), std::string::npos);
}

// The end always frees the object and empties the caller's reference, also
// when it cannot restore (an object it did not give).
TEST_F(ImpersonnalisationUtilisateurConsoleHeb, TheEndFreesTheObjectEvenWhenItRaises) {
  TImpersonnalisation& objet = CreerObjet();
  // A bare TObject is not the context type that Impersonnaliser returns, hence the EInvalidCast.
  std::unique_ptr<TObject> etranger = std::make_unique<TObject>();
  EXPECT_THROW(objet.Desimpersonnaliser(etranger), EInvalidCast);
  EXPECT_EQ(etranger, nullptr);
  EXPECT_EQ(Courante(), Application);
}

// Without header, the simulated user's session of fixed identifier runs the
// request; it is kept while the option names the same user, and closed
// and made again at the first request after the option names another.
TEST_F(ImpersonnalisationUtilisateurConsoleHeb, TheSimulatedUsersSessionFollowsTheOption) {
  // Has the base user flag only, without the super administrator one, and can still be simulated.
  const int32_t autre = Sessions.Utilisateur(u"Autre", {FU_UtilisateurBase});
  // Set before the object is built, because the warning checked below is written during creation,
  // before a request arrives.
  OptionsCommunProduits().IdentUtilisateurSimuleConsoleHebergement = Super;
  TImpersonnalisation& objet = CreerObjet();
  ASSERT_EQ(Journal->Entrees.size(), 1u);
  EXPECT_EQ(Journal->Entrees[0].Categories, (TCategoriesJournal{u"HIST"}));
  EXPECT_EQ(Journal->Entrees[0].Niveau, kStatutJournalAvertissement);
  EXPECT_NE(Journal->Entrees[0].Message.find(Format(u"%d", Super)), String::npos) << Journal->Entrees[0].Ligne();

  const IPtr<TEchangeServeurHttp> echange = Echange({});
  IPtr<ISessionUtilisateur> precedente;
  int32_t identPrecedent = 0;
  // The repeated Super must reuse the session, and each change must replace it. The last Super
  // follows another user, so it gets a new session although that user was simulated earlier.
  for (const int32_t ident : {Super, Super, autre, kIdentAdminServeurPremiereConnexion, Super}) {
    SCOPED_TRACE(ident);
    OptionsCommunProduits().IdentUtilisateurSimuleConsoleHebergement = ident;
    std::unique_ptr<TObject> contexte = objet.Impersonnaliser(*echange);
    ASSERT_NE(contexte, nullptr);
    const IPtr<ISessionUtilisateur> simulee = Courante();
    ASSERT_NE(simulee, nullptr);
    // The identifier is the same for every simulated user, so only the object and its caller tell
    // one session from the next.
    EXPECT_EQ(simulee->GetIdSession(), TImpersonnalisation::kIdSessionUtilisateurSimule);
    EXPECT_EQ(simulee->GetGenre(), gsClientHttp);
    EXPECT_EQ(simulee->GetDescripteurAcces().StatutDemande, static_cast<uint8_t>(KAP_AdminServeurHttp));
    EXPECT_EQ(simulee->GetQui()->GetIdentUtilisateur(), static_cast<uint32_t>(ident));
    if (precedente) {
      EXPECT_EQ(simulee == precedente, ident == identPrecedent);
      EXPECT_EQ(precedente->EstInvalide(), ident != identPrecedent);
    }
    objet.Desimpersonnaliser(contexte);
    EXPECT_EQ(Courante(), Application);
    // Keeping the reference lets the next turn ask the old session whether it was closed, and
    // keeps its object alive so that comparing pointers stays meaningful.
    precedente = simulee;
    identPrecedent = ident;
  }

  // A header still names the session, the simulated one left as it is.
  const IPtr<ISessionUtilisateur> premiere = Sessions.Session(gsClientHttp, kIdentAdminServeurPremiereConnexion);
  // The option still names Super here, so this shows that the header wins over it.
  std::unique_ptr<TObject> contexte = objet.Impersonnaliser(
      *Echange({{"X-IdSessionAdministrateur", StringVersUtf8(premiere->GetIdSession().EnTexte())}}));
  EXPECT_EQ(Courante(), premiere);
  objet.Desimpersonnaliser(contexte);
  EXPECT_FALSE(precedente->EstInvalide());
}

TEST_F(ImpersonnalisationUtilisateurConsoleHeb, WithTracesOffNothingIsWritten) {
  // Must precede CreerObjet, since the first trace line is written at creation.
  OptionsCommunProduits().TracesSessionsUtilisateurs = false;
  TImpersonnalisation& objet = CreerObjet();
  const IPtr<ISessionUtilisateur> super = Sessions.Session(gsClientHttp, Super);
  const IPtr<TEchangeServeurHttp> echange =
      Echange({{"X-IdSessionAdministrateur", StringVersUtf8(super->GetIdSession().EnTexte())}});
  std::unique_ptr<TObject> contexte = objet.Impersonnaliser(*echange);
  EXPECT_NE(contexte, nullptr);
  objet.Desimpersonnaliser(contexte);
  // Freed before the check because the destruction also writes a line when traces are on.
  Objet = nullptr;
  EXPECT_FALSE(std::filesystem::exists(CheminTrace()));
}

// A trace left by an earlier run starts empty.
TEST_F(ImpersonnalisationUtilisateurConsoleHeb, TheTraceStartsEmpty) {
  std::filesystem::create_directories(CheminTrace().parent_path());
  {
    // The inner block closes the file before the object opens the same path.
    std::ofstream ancien(CheminTrace());
    ancien << "ancienne ligne\r\n";
  }
  (void)CreerObjet();
  EXPECT_EQ(LignesTrace(), (std::vector<std::string>{"Trace activée (1)."}));
}

}  // namespace
}  // namespace ql::test_ImpersonnalisationUtilisateurConsoleHeb
