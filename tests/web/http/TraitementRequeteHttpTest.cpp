/*
 * Exercises how an HTTP exchange finds its handler and what must hold before that handler composes
 * an answer. Small handlers, filters and impersonations either carry a name or write to a shared
 * journal, so a test can tell which object was picked and in what order things ran. Most tests
 * walk a table of cases: the row sets up the exchange, the call is made, and the result, status or
 * journal is compared with the row. Routing goes through a dispatcher holding links, filters and
 * defaults by kind of request, while the access tests call the handler directly with an
 * impersonation supplied by the server side.
 */
#include "web/http/TraitementRequeteHttp.h"

#include <gtest/gtest.h>

#include <string>

#include "framework/base/Exception.h"
#include "framework/objets/ObjetInterfacable.h"
#include "tests/web/http/EchangeConnexionHttpDeTest.h"

namespace ql::test_TraitementRequeteHttp {
namespace {

// The empty default root leaves the whole path as the relative URL, so the routing tests can write
// their paths from the first slash.
IPtr<TEchangeConnexionHttp> Echange(platform::VerbeHttp AVerbe, const std::string& AChemin, String ARacine = {}) {
  return test::EchangeDeTest({.Verbe = AVerbe, .Chemin = AChemin, .Racine = std::move(ARacine)});
}

// Carries a name and composes nothing: the routing tests look up a handler and read Nom to learn
// which registration won. They reach Nom through a static_cast, so a handler of another type must
// not be what such a lookup returns.
class TTraitementNomme final : public TTraitementRequeteHttp {
 public:
  explicit TTraitementNomme(std::string ANom) : Nom(std::move(ANom)) {}
  void ComposerReponse(TEchangeConnexionHttp&) override {}
  std::string Nom;
};

// Concerned by the relative URLs beginning with its prefix, as written.
class TFiltrePrefixe final : public TFiltreTraitementRequeteHttp {
 public:
  TFiltrePrefixe(TypeGenreRequeteHttp AGenre, String APrefixe)
      : TFiltreTraitementRequeteHttp(AGenre), FPrefixe(std::move(APrefixe)) {}
  // Compares exact characters, without folding case or decoding: with the prefix "/Fichiers/",
  // "/Fichiers/a.js" matches and "/fichiers/a.js" does not.
  bool EstConcernePar(TEchangeConnexionHttp&, const String& AUrl) override { return AUrl.starts_with(FPrefixe); }

 private:
  String FPrefixe;
};

// A parameter is secret by what its name says, decoded and in any case, a
// short word only as a whole word of the name.
TEST(TraitementRequeteHttp, QueryParametersAreSecretByWhatTheirNameSays) {
  // The refused names matter as much as the secret ones: "shipping" contains "pin", "encode"
  // contains "code", "monkey" contains "key" and "article" contains "cle", yet none has it as a
  // whole word. "apiKey" and "CodePin" show that a capital starts a new word, as an underscore
  // does. "pass%77ord" reads as "password" once %77 becomes "w".
  const struct {
    const char16_t* Nom;
    bool Secret;
  } cas[] = {
      {u"password", true},      {u"PassWord", true},       {u"pass%77ord", true},    {u"MotDePasse", true},
      {u"mot_de_passe", true},  {u"pwd", true},            {u"mdp", true},           {u"client_secret", true},
      {u"refresh_token", true}, {u"access_token", true},   {u"Jeton", true},         {u"ticket", true},
      {u"code", true},          {u"device_code", true},    {u"CodePin", true},       {u"PIN", true},
      {u"api_key", true},       {u"apiKey", true},         {u"ApiKey", true},        {u"cle", true},
      {u"SAMLResponse", true},  {u"SAMLart", true},        {u"IdSession", true},     {u"otp", true},
      {u"n", false},            {u"j", false},             {u"service", false},      {u"page", false},
      {u"produit", false},      {u"SAMLRequest", false},   {u"RelayState", false},   {u"shipping", false},
      {u"encode", false},       {u"monkey", false},        {u"passerelle", false},   {u"article", false},
      {u"", false},
  };
  for (const auto& c : cas) EXPECT_EQ(EstParametreSecretHttp(c.Nom), c.Secret) << StringVersUtf8(c.Nom);
}

TEST(TraitementRequeteHttp, SecretQueryValuesAreMaskedAndTheRestKeptAsWritten) {
  // A value runs from the first equals sign to the next "&" or ";", so "pass%77ord=x=y&z=1" loses
  // "x=y" as a whole and keeps its name encoded. An empty value is masked too, and an encoded
  // equals sign does not split: in "a=token%3Dx" the name is "a". Separators and empty pieces, as
  // in "a=1&&b", come through unchanged.
  const struct {
    const char16_t* Requete;
    const char16_t* Masquee;
  } cas[] = {
      {u"n=Evenements&password=Mot%21Passe&x=a+b", u"n=Evenements&password=***&x=a+b"},
      {u"ticket=ST-1-abc;page=2", u"ticket=***;page=2"},
      {u"code=1234", u"code=***"},
      {u"token=&a=1", u"token=***&a=1"},
      {u"a=1&&b", u"a=1&&b"},
      {u"token", u"token"},  // no value to mask
      {u"a=token%3Dx", u"a=token%3Dx"},
      {u"pass%77ord=x=y&z=1", u"pass%77ord=***&z=1"},
      {u"", u""},
  };
  for (const auto& c : cas) {
    EXPECT_EQ(MasquerParametresSecretsHttp(c.Requete), c.Masquee) << StringVersUtf8(c.Requete);
  }
}

TEST(TraitementRequeteHttp, TheRelativeUrlIsAnchoredAtTheRoot) {
  // The root matches without regard to case, with or without a final slash, and only at the start
  // of the path and up to the end of a segment: "controleurX" is outside "controleur".
  const struct {
    const char16_t* Racine;
    const char* Chemin;
    const char16_t* Relative;
    bool SousRacine;
  } cas[] = {
      {u"/kx/administration/controleur", "/KX/Administration/Controleur/main.css", u"/main.css", true},
      {u"/kx/administration/controleur/", "/kx/administration/controleur/a/b", u"/a/b", true},
      {u"/kx/administration/controleur", "/kx/administration/controleur", u"", true},
      {u"/kx/administration/controleur", "/x/kx/administration/controleur/a", u"", false},
      {u"/kx/administration/controleur", "/kx/administration/controleurX/a", u"", false},
      {u"/kx/administration/controleur", "/kx", u"", false},
      {u"", "/tout/le/chemin", u"/tout/le/chemin", true},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.Chemin);
    const IPtr<TEchangeConnexionHttp> echange = Echange(platform::VerbeHttp::Get, c.Chemin, c.Racine);
    EXPECT_EQ(echange->GetUrlRelative(), c.Relative);
    // An empty relative URL is ambiguous, since a path equal to the root and a path outside it
    // both give one; this flag tells them apart.
    EXPECT_EQ(echange->EstSousRacine(), c.SousRacine);
  }
}

TEST(TraitementRequeteHttp, TheDispatcherTriesLinksThenFiltersThenTheDefaultHandler) {
  TAiguilleurHttp aiguilleur;
  // The key is normalised when the link is added: the backslash becomes a slash, the leading slash
  // is supplied and case is folded, giving "/dossier/page.html".
  aiguilleur.AjouterLienUrl(GRH_Get, u"Dossier\\Page.html", std::make_unique<TTraitementNomme>("lien"));
  // Normalises to the same key as the link above, so the first registration must keep answering;
  // "doublon" is expected in no row.
  aiguilleur.AjouterLienUrl(GRH_Get, u"/dossier/page.html", std::make_unique<TTraitementNomme>("doublon"));
  aiguilleur.AjouterLienUrl(GRH_Post, u"/envoi", std::make_unique<TTraitementNomme>("envoi"));
  aiguilleur.AjouterFiltre(std::make_unique<TFiltrePrefixe>(GRH_Get, u"/Fichiers/"),
                           std::make_unique<TTraitementNomme>("filtre"));
  // Both filters accept "/Fichiers/a.js"; the row for it expects "filtre", so filters are tried in
  // the order they were added.
  aiguilleur.AjouterFiltre(std::make_unique<TFiltrePrefixe>(GRH_Get, u"/Fichiers/a"),
                           std::make_unique<TTraitementNomme>("second filtre"));
  // A filter may have no handler: "/sans/x" is then reported as found with a null handler, which
  // differs from finding nothing.
  aiguilleur.AjouterFiltre(std::make_unique<TFiltrePrefixe>(GRH_Get, u"/sans"), nullptr);
  // A default serves its own kind only: HEAD on "/nimporte" gets it, while DELETE on the same
  // path, routed as GET, finds nothing.
  aiguilleur.SetTraitementParDefaut(GRH_Head, std::make_unique<TTraitementNomme>("defaut"));
  aiguilleur.AjouterLienUrl(GRH_Get, u"sans/Barre", std::make_unique<TTraitementNomme>("sans barre"));
  // Added after the filters and through the general entry point, yet expected to win over the
  // "/Fichiers/" filter that also accepts this URL.
  aiguilleur.AjouterAiguillage(std::make_unique<TLienUrlTraitementRequeteHttp>(
      GRH_Get, u"/Fichiers/lie.js", std::make_unique<TTraitementNomme>("lien avant filtre")));
  // Link lookups decode and normalise the requested path as well: "%5C" becomes a backslash, then
  // a slash, so "/dossier%5Cpage.html" reaches "lien". The kind still counts, as the same page
  // asked with POST is not found.
  const struct {
    platform::VerbeHttp Verbe;
    const char* Chemin;
    bool Trouve;
    const char* Nom;  // "" for no handler
  } cas[] = {
      {platform::VerbeHttp::Get, "/DOSSIER/page.html", true, "lien"},
      {platform::VerbeHttp::Get, "/dossier/p%61ge.html", true, "lien"},
      {platform::VerbeHttp::Get, "/dossier/page%2Ehtml", true, "lien"},
      {platform::VerbeHttp::Get, "/dossier%5Cpage.html", true, "lien"},
      {platform::VerbeHttp::Get, "/dossier\\page.html", true, "lien"},
      {platform::VerbeHttp::Get, "/SANS/barre", true, "sans barre"},
      {platform::VerbeHttp::Get, "/dossier/page.html+", false, ""},  // a plus sign stays
      {platform::VerbeHttp::Get, "/Fichiers/lie.js", true, "lien avant filtre"},
      {platform::VerbeHttp::Options, "/dossier/page.html", true, "lien"},  // any other verb is routed as GET
      {platform::VerbeHttp::Post, "/dossier/page.html", false, ""},
      {platform::VerbeHttp::Post, "/envoi", true, "envoi"},
      {platform::VerbeHttp::Get, "/Fichiers/a.js", true, "filtre"},
      {platform::VerbeHttp::Get, "/fichiers/a.js", false, ""},  // filters see the URL as written
      {platform::VerbeHttp::Get, "/sans/x", true, ""},
      {platform::VerbeHttp::Head, "/nimporte", true, "defaut"},
      {platform::VerbeHttp::Delete, "/nimporte", false, ""},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.Chemin);
    const IPtr<TEchangeConnexionHttp> echange = Echange(c.Verbe, c.Chemin);
    // Starts null for each row, so a name can't be carried over from the row before.
    TTraitementRequeteHttp* traitement = nullptr;
    EXPECT_EQ(aiguilleur.ChercherTraitement(*echange, traitement), c.Trouve);
    EXPECT_EQ(traitement ? static_cast<TTraitementNomme*>(traitement)->Nom : std::string(), c.Nom);
  }
  // HEAD had a default that accepted any path, so a miss afterwards shows that emptying drops the
  // defaults too.
  aiguilleur.Vider();
  TTraitementRequeteHttp* traitement = nullptr;
  EXPECT_FALSE(aiguilleur.ChercherTraitement(*Echange(platform::VerbeHttp::Head, "/x"), traitement));
}

TEST(TraitementRequeteHttp, TheAddressControlAnswersNotFound) {
  TTraitementNomme traitement("filtre");
  const IPtr<TEchangeConnexionHttp> echange = Echange(platform::VerbeHttp::Get, "/a");
  // With no blocks given yet, the caller's address is not restricted.
  echange->AdresseClient = u"127.0.0.1";
  EXPECT_TRUE(traitement.Verifier(*echange));
  const std::vector<TypeBlocIp> blocs = {ChaineEnBlocIp(u"10.0.0.0/8"), ChaineEnBlocIp(u"::1/128")};
  traitement.FiltrerAppelants(blocs);
  EXPECT_FALSE(traitement.Verifier(*echange));
  EXPECT_EQ(echange->GetStatut(), 404);
  // Switching the control off lets the same caller through even though blocks were set.
  traitement.SetAvecControleIPAutorisees(false);
  EXPECT_TRUE(traitement.Verifier(*echange));
  traitement.SetAvecControleIPAutorisees(true);
  echange->AdresseClient = u"10.2.3.4";
  EXPECT_TRUE(traitement.Verifier(*echange));
}

TEST(TraitementRequeteHttp, APreloadedAnswerIsSetAsTheResponseText) {
  struct TPrechargee final : TTraitementRequeteHttpAvecReponsePrechargee {
    // Filling FReponse is all a derived handler does here; the inherited ComposerReponse hands it
    // to the exchange.
    TPrechargee() { FReponse = u"<definitions/>"; }
  } traitement;
  const IPtr<TEchangeConnexionHttp> echange = Echange(platform::VerbeHttp::Get, "/wsdl");
  traitement.ComposerReponse(*echange);
  EXPECT_EQ(echange->GetReponse(), u"<definitions/>");
  EXPECT_FALSE(echange->AFluxReponse());
}

// The links of a kind stay sorted by key; a search that misses gives the
// last link before the key.
TEST(TraitementRequeteHttp, LinksAreFoundByBinarySearchOverTheirKeys) {
  TAiguilleurHttp aiguilleur;
  // Added out of order and with one capital, so that both the sorting and the folding of keys show
  // in the list read back below.
  for (const char16_t* url : {u"/m", u"/C", u"/x", u"/a", u"/t"})
    aiguilleur.AjouterLienUrl(GRH_Post, url, std::make_unique<TTraitementNomme>("lien"));
  // A reference to the dispatcher's own list, not a copy: the count checked after the later
  // addition reads the live list.
  const TAiguilleurHttp::TListeLiensUrlTraitementRequeteHttp& liens = aiguilleur.GetLiensUrl(GRH_Post);
  std::vector<String> cles;
  for (int32_t i = 0; i < liens.Nombre(); ++i) cles.push_back(liens.Lien(i).GetUrl());
  EXPECT_EQ(cles, (std::vector<String>{u"/a", u"/c", u"/m", u"/t", u"/x"}));
  // On a miss the index is the place just before the key: "/b" falls after "/a" and gives 0, "/n"
  // falls after "/m" and gives 2, "/z" gives the last index, 4, and "/" sorts before everything
  // and gives -1. The searched URL is normalised first, so "c" finds "/c".
  const struct {
    const char16_t* Url;
    bool Trouve;
    int32_t Indice;
  } cas[] = {
      {u"/a", true, 0}, {u"c", true, 1}, {u"/X", true, 4}, {u"/", false, -1}, {u"/b", false, 0},
      {u"/n", false, 2}, {u"/z", false, 4},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(StringVersUtf8(c.Url));
    // No row expects -2, so a search that left the index untouched would fail the comparison.
    int32_t indice = -2;
    EXPECT_EQ(liens.Indice(c.Url, indice), c.Trouve);
    EXPECT_EQ(indice, c.Indice);
  }
  // A key linked already keeps its link; the new one and its handler go at
  // once.
  struct TTraitementCompte final : TTraitementRequeteHttp {
    explicit TTraitementCompte(int& ALiberations) : Liberations(ALiberations) {}
    ~TTraitementCompte() override { ++Liberations; }
    void ComposerReponse(TEchangeConnexionHttp&) override {}
    // Held by reference, so the counter must still exist when the handler is destroyed; here that
    // happens during the addition itself.
    int& Liberations;
  };
  int liberations = 0;
  // "\M" normalises to "/m", which is already linked.
  aiguilleur.AjouterLienUrl(GRH_Post, u"\\M", std::make_unique<TTraitementCompte>(liberations));
  EXPECT_EQ(liberations, 1);
  EXPECT_EQ(liens.Nombre(), 5);
  TTraitementRequeteHttp* traitement = nullptr;
  // Stops the test on a miss, because the next line dereferences the handler. The cast there holds
  // only if the first link's handler was kept.
  ASSERT_TRUE(aiguilleur.ChercherTraitement(*Echange(platform::VerbeHttp::Post, "/m"), traitement));
  EXPECT_EQ(static_cast<TTraitementNomme*>(traitement)->Nom, "lien");
}

// Records, in one list, what the impersonation and the handler do.
struct TJournalAppels {
  // One list for several objects lets a test compare the order of calls between them, not just
  // that each took place.
  std::vector<std::string> Appels;
};

class TImpersonnalisationNotee final : public TImplemente<TObjetInterfacable, IImpersonnalisationUtilisateur> {
 public:
  TImpersonnalisationNotee(TJournalAppels& AJournal, std::string ANom, bool ASession)
      : TImplemente(true), FJournal(AJournal), FNom(std::move(ANom)), FSession(ASession) {}
  // A null result stands for "no session"; otherwise the returned object is the context that the
  // caller must later hand to Desimpersonnaliser.
  std::unique_ptr<TObject> Impersonnaliser(TEchangeServeurHttp&) override {
    FJournal.Appels.push_back("Impersonnaliser " + FNom);
    return FSession ? std::make_unique<TObject>() : nullptr;
  }
  // Takes the caller's pointer by reference and empties it, so the context is gone once the
  // session is given back.
  void Desimpersonnaliser(std::unique_ptr<TObject>& AContexte) override {
    FJournal.Appels.push_back("Desimpersonnaliser " + FNom);
    AContexte.reset();
  }

 private:
  TJournalAppels& FJournal;
  std::string FNom;
  bool FSession;
};

class TTraitementNote final : public TTraitementRequeteHttp {
 public:
  // APropre may be null, in which case the impersonation passed to VerifierEtComposerReponse is
  // expected to serve instead.
  TTraitementNote(TJournalAppels& AJournal, IPtr<IImpersonnalisationUtilisateur> APropre, bool ALeve)
      : TTraitementRequeteHttp(std::move(APropre)), FJournal(AJournal), FLeve(ALeve) {}
  void ComposerReponse(TEchangeConnexionHttp& AEchange) override {
    // Noted before the throw, so a raising row still shows that composing was reached.
    FJournal.Appels.push_back("ComposerReponse");
    if (FLeve) throw Exception(u"Panne");
    AEchange.SetReponse(u"fait");
  }

 private:
  TJournalAppels& FJournal;
  bool FLeve;
};

TEST(TraitementRequeteHttp, TheHandlerComposesOnlyAfterItsChecksAndInsideTheImpersonation) {
  // The rows follow the order of the checks. A refused address stops everything before
  // impersonation, hence an empty journal and 404. Impersonation comes next, and without a session
  // a handler that is not public stops at 403. Desimpersonnaliser is expected only where a session
  // was obtained, including when composing raises.
  const struct {
    const char* Nom;
    bool Autorise;     // the caller in the allowed blocks
    bool Public;
    bool Propre;       // the handler has its own impersonation
    bool Session;      // the impersonation makes a session current
    bool Leve;         // ComposerReponse raises
    std::vector<std::string> Appels;
    uint16_t Statut;
  } cas[] = {
      {"refused by Verifier", false, false, false, true, false, {}, 404},
      {"under a session", true, false, false, true, false,
       {"Impersonnaliser serveur", "ComposerReponse", "Desimpersonnaliser serveur"}, 200},
      {"the handler's own impersonation", true, false, true, true, false,
       {"Impersonnaliser propre", "ComposerReponse", "Desimpersonnaliser propre"}, 200},
      {"not public, no session", true, false, false, false, false, {"Impersonnaliser serveur"}, 403},
      {"public, no session", true, true, false, false, false, {"Impersonnaliser serveur", "ComposerReponse"}, 200},
      {"raising: the session is given back first", true, false, false, true, true,
       {"Impersonnaliser serveur", "ComposerReponse", "Desimpersonnaliser serveur", "exception"}, 200},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.Nom);
    TJournalAppels journal;
    const IPtr<IImpersonnalisationUtilisateur> serveur =
        Creer<TImpersonnalisationNotee>(journal, "serveur", c.Session);
    TTraitementNote traitement(
        journal, c.Propre ? Creer<TImpersonnalisationNotee>(journal, "propre", c.Session) : nullptr, c.Leve);
    traitement.SetPublic(c.Public);
    traitement.FiltrerAppelants(std::vector<TypeBlocIp>{ChaineEnBlocIp(c.Autorise ? u"10.0.0.0/8" : u"192.168.0.0/16")});
    const IPtr<TEchangeConnexionHttp> echange = Echange(platform::VerbeHttp::Get, "/a");
    echange->AdresseClient = u"10.1.2.3";
    // Set beforehand so that a 200 in the table means no check changed the status; the raising row
    // keeps it as well.
    echange->SetStatut(200, u"OK");
    try {
      traitement.VerifierEtComposerReponse(*echange, serveur);
    } catch (const Exception&) {
      // Appended once the exception has come out of the call, so its place after
      // Desimpersonnaliser proves that the session was given back before the caller saw the error.
      journal.Appels.push_back("exception");
    }
    EXPECT_EQ(journal.Appels, c.Appels);
    EXPECT_EQ(echange->GetStatut(), c.Statut);
  }
}

// Asks the handler about the session while it is current, before a body
// and before composing; a public handler is never asked.
class TTraitementSelectif final : public TTraitementRequeteHttp {
 public:
  TTraitementSelectif(TJournalAppels& AJournal, bool AAccepte) : FJournal(AJournal), FAccepte(AAccepte) {}
  // Overriding this is optional: TTraitementNote leaves it alone and still composes under a
  // session, so the inherited answer is to accept.
  bool AccepterSessionCourante(TEchangeConnexionHttp&) override {
    FJournal.Appels.push_back("AccepterSessionCourante");
    return FAccepte;
  }
  void ComposerReponse(TEchangeConnexionHttp&) override { FJournal.Appels.push_back("ComposerReponse"); }

 private:
  TJournalAppels& FJournal;
  bool FAccepte;
};

TEST(TraitementRequeteHttp, AHandlerJudgesTheCurrentSessionBeforeTheBodyAndBeforeComposing) {
  // In the row without a session the handler would have accepted, yet the answer is 403: its
  // opinion cannot replace a missing session. In the public row it would have refused, yet it
  // composes, though the session is still opened and given back around it.
  const struct {
    const char* Nom;
    bool Public;
    bool Session;
    bool Accepte;
    bool Autorise;  // AutoriserAppel, before a body
    std::vector<std::string> Appels;  // of VerifierEtComposerReponse
    uint16_t Statut;
  } cas[] = {
      {"a session the handler accepts", false, true, true, true,
       {"Impersonnaliser serveur", "AccepterSessionCourante", "ComposerReponse", "Desimpersonnaliser serveur"}, 200},
      {"a session the handler refuses", false, true, false, false,
       {"Impersonnaliser serveur", "AccepterSessionCourante", "Desimpersonnaliser serveur"}, 403},
      {"no session: not asked", false, false, true, false, {"Impersonnaliser serveur"}, 403},
      {"public: not asked", true, true, false, true,
       {"Impersonnaliser serveur", "ComposerReponse", "Desimpersonnaliser serveur"}, 200},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.Nom);
    TJournalAppels journal;
    const IPtr<IImpersonnalisationUtilisateur> serveur =
        Creer<TImpersonnalisationNotee>(journal, "serveur", c.Session);
    TTraitementSelectif traitement(journal, c.Accepte);
    traitement.SetPublic(c.Public);
    const IPtr<TEchangeConnexionHttp> echange = Echange(platform::VerbeHttp::Post, "/a");
    echange->AdresseClient = u"10.1.2.3";
    echange->SetStatut(200, u"OK");
    // Runs first on the same exchange, as it would before a body is read, and must reach the same
    // verdict as the full call below.
    EXPECT_EQ(traitement.AutoriserAppel(*echange, serveur), c.Autorise);
    // Whatever it asked, the session was given back.
    if (c.Session && !c.Public) {
      // Checked only where a session was opened for a handler that is not public; elsewhere
      // nothing may need giving back, and back() on an empty journal would be undefined.
      EXPECT_EQ(journal.Appels.back(), "Desimpersonnaliser serveur");
    }
    // The expected calls cover the second pass alone, which opens the session and asks the handler
    // again rather than relying on the first answer.
    journal.Appels.clear();
    traitement.VerifierEtComposerReponse(*echange, serveur);
    EXPECT_EQ(journal.Appels, c.Appels);
    EXPECT_EQ(echange->GetStatut(), c.Statut);
  }
}

}  // namespace
}  // namespace ql::test_TraitementRequeteHttp
