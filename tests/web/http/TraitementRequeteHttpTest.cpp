#include "web/http/TraitementRequeteHttp.h"

#include <gtest/gtest.h>

#include <string>

#include "framework/objets/ObjetInterfacable.h"

namespace ql::test_TraitementRequeteHttp {
namespace {

// An exchange prepared from a request as the HTTP layer writes it.
IPtr<TEchangeConnexionHttp> Echange(platform::VerbeHttp AVerbe, const std::string& AChemin, String ARacine = {}) {
  platform::TRequeteHttpRecue requete;
  requete.IdRequete = 7;
  requete.Verbe = AVerbe;
  requete.TexteVerbe = "GET";
  const std::string url = "http://127.0.0.1:8080" + AChemin;
  requete.UrlComplete = url;
  requete.Chemin = AChemin;
  const std::vector<uint8_t> enregistrement = platform::EcrireRequeteHttpRecue(requete);
  IPtr<TEchangeConnexionHttp> echange = Creer<TEchangeConnexionHttp>(std::move(ARacine), nullptr);
  echange->SetTailleTamponRequete(platform::kTailleTamponRequeteHttp);
  std::copy(enregistrement.begin(), enregistrement.end(), echange->TamponRequete());
  echange->InitialiserDepuisRequete();
  return echange;
}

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
  bool EstConcernePar(TEchangeConnexionHttp&, const String& AUrl) override { return AUrl.starts_with(FPrefixe); }

 private:
  String FPrefixe;
};

TEST(TraitementRequeteHttp, TheRelativeUrlIsAnchoredAtTheRoot) {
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
    EXPECT_EQ(echange->EstSousRacine(), c.SousRacine);
  }
}

TEST(TraitementRequeteHttp, TheDispatcherTriesLinksThenFiltersThenTheDefaultHandler) {
  TAiguilleurHttp aiguilleur;
  aiguilleur.AjouterLienUrl(GRH_Get, u"Dossier\\Page.html", std::make_unique<TTraitementNomme>("lien"));
  aiguilleur.AjouterLienUrl(GRH_Get, u"/dossier/page.html", std::make_unique<TTraitementNomme>("doublon"));
  aiguilleur.AjouterLienUrl(GRH_Post, u"/envoi", std::make_unique<TTraitementNomme>("envoi"));
  aiguilleur.AjouterFiltre(std::make_unique<TFiltrePrefixe>(GRH_Get, u"/Fichiers/"),
                           std::make_unique<TTraitementNomme>("filtre"));
  aiguilleur.AjouterFiltre(std::make_unique<TFiltrePrefixe>(GRH_Get, u"/Fichiers/a"),
                           std::make_unique<TTraitementNomme>("second filtre"));
  aiguilleur.AjouterFiltre(std::make_unique<TFiltrePrefixe>(GRH_Get, u"/sans"), nullptr);
  aiguilleur.SetTraitementParDefaut(GRH_Head, std::make_unique<TTraitementNomme>("defaut"));
  const struct {
    platform::VerbeHttp Verbe;
    const char* Chemin;
    bool Trouve;
    const char* Nom;  // "" for no handler
  } cas[] = {
      {platform::VerbeHttp::Get, "/DOSSIER/page.html", true, "lien"},
      {platform::VerbeHttp::Get, "/dossier/p%61ge.html", true, "lien"},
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
    TTraitementRequeteHttp* traitement = nullptr;
    EXPECT_EQ(aiguilleur.ChercherTraitement(*echange, traitement), c.Trouve);
    EXPECT_EQ(traitement ? static_cast<TTraitementNomme*>(traitement)->Nom : std::string(), c.Nom);
  }
  aiguilleur.Vider();
  TTraitementRequeteHttp* traitement = nullptr;
  EXPECT_FALSE(aiguilleur.ChercherTraitement(*Echange(platform::VerbeHttp::Head, "/x"), traitement));
}

TEST(TraitementRequeteHttp, TheAddressControlAnswersNotFound) {
  TTraitementNomme traitement("filtre");
  const IPtr<TEchangeConnexionHttp> echange = Echange(platform::VerbeHttp::Get, "/a");
  echange->AdresseClient = u"127.0.0.1";
  EXPECT_TRUE(traitement.Verifier(*echange));
  const std::vector<TypeBlocIp> blocs = {ChaineEnBlocIp(u"10.0.0.0/8"), ChaineEnBlocIp(u"::1/128")};
  traitement.FiltrerAppelants(blocs);
  EXPECT_FALSE(traitement.Verifier(*echange));
  EXPECT_EQ(echange->GetStatut(), 404);
  traitement.SetAvecControleIPAutorisees(false);
  EXPECT_TRUE(traitement.Verifier(*echange));
  traitement.SetAvecControleIPAutorisees(true);
  echange->AdresseClient = u"10.2.3.4";
  EXPECT_TRUE(traitement.Verifier(*echange));
}

TEST(TraitementRequeteHttp, APreloadedAnswerIsSetAsTheResponseText) {
  struct TPrechargee final : TTraitementRequeteHttpAvecReponsePrechargee {
    TPrechargee() { FReponse = u"<definitions/>"; }
  } traitement;
  const IPtr<TEchangeConnexionHttp> echange = Echange(platform::VerbeHttp::Get, "/wsdl");
  traitement.ComposerReponse(*echange);
  EXPECT_EQ(echange->GetReponse(), u"<definitions/>");
  EXPECT_FALSE(echange->AFluxReponse());
}

}  // namespace
}  // namespace ql::test_TraitementRequeteHttp
