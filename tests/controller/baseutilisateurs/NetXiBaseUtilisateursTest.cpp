#include "controller/baseutilisateurs/NetXiBaseUtilisateurs.h"

#include "controller/baseutilisateurs/fichier/NetServeursGroupesBU.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "data/netdonnees/NetException.h"
#include "framework/base/Flux.h"
#include "framework/serialisation/BinaryFormatter.h"
#include "framework/serialisation/ContexteSerialisation.h"
#include "tests/commun/FixtureDoree.h"
#include "tests/commun/VariableEnvironnementTemporaire.h"
#include "tests/controller/baseutilisateurs/BaseUtilisateursDeTest.h"

namespace ql::test_NetXiBaseUtilisateurs {
namespace {

using TOctets = std::vector<uint8_t>;

// The users' table belongs to the full user base; its body here stores the
// name and functions, so that the references to users can be read back.
struct TypeNetUtilisateurDeTest {
  uint32_t Ident = 0;
  String Nom;
  TypeFonctionsUtilisateur FonctionsUtilisateur;
};
QL_ARTICLE(TypeNetUtilisateurDeTest, Ident, Nom, FonctionsUtilisateur)

class TNetUtilisateurDeTest : public TNetXiBaseUtilisateursType<TypeUtilisateur, TypeNetUtilisateurDeTest> {
  QL_CLASSE(TNetUtilisateurDeTest, TNetXiBaseUtilisateurs)

 public:
  using TNetXiParNom::TNetXiParNom;
};

// A user base with the bodies of its tables, in the file's order (the users
// before the assignment models and the family relations).
struct TBaseAvecCorps {
  TBaseAvecCorps() {
    Corps = CreerCorpsTablesReferenceBU(nullptr, Base.Base.get(), nullptr, TypeInfosArticle{});
    Corps.insert(Corps.end() - 2, CreerPossede<TNetUtilisateurDeTest>(nullptr, Base.Base.get(), Base.Utilisateurs,
                                                                      String(u"Utilisateur"), nullptr,
                                                                      std::vector<uint32_t>{}, 148, false,
                                                                      TypeInfosArticle{}));
  }

  void Ecrire(TStream& AFlux) {
    const IPtr<IContexteSerialisation> contexte;
    TFormateurBinaireLocal formateur(AFlux, contexte);
    for (const TObjetPossede<TNetXi>& corps : Corps) corps->Serialiser(formateur, TFSTout::Classe());
  }
  TOctets Octets() {
    TMemoryStream flux;
    Ecrire(flux);
    return flux.Bytes();
  }
  void Lire(TStream& AFlux) {
    const IPtr<IContexteSerialisation> contexte;
    TFormateurBinaireLocal formateur(AFlux, contexte);
    for (const TObjetPossede<TNetXi>& corps : Corps) corps->Deserialiser(formateur, TFSTout::Classe());
    EXPECT_EQ(AFlux.GetPosition(), AFlux.GetSize());
  }

  TBaseUtilisateursDeTest Base;
  // Goes before the tables it is the delegate of.
  std::vector<TObjetPossede<TNetXi>> Corps;
};

// A base holding every kind of article, with gaps in the Idents so that the
// counters run ahead of the highest Ident.
void Remplir(TBaseUtilisateursDeTest& ABase) {
  const uint32_t classes = ABase.CreerFamille(u"Classes", {GFBU_Utilisateur, GFBU_GroupeUtilisateurs}, 11);
  const uint32_t services = ABase.CreerFamille(u"Services", {GFBU_Utilisateur}, 12);
  const uint32_t troisiemeA = ABase.CreerSousFamille(classes, u"3e A", 21);
  const uint32_t troisiemeB = ABase.CreerSousFamille(classes, u"3e B", 22);
  ABase.SousFamilles->SupprimerArticles(std::vector<uint32_t>{ABase.CreerSousFamille(services, u"Temporaire", 23)});
  const uint32_t compta = ABase.CreerSousFamille(services, u"Comptabilité", 24);

  const uint32_t profs = ABase.CreerGroupe(u"Profs");
  const uint32_t admins = ABase.CreerGroupe(u"Admins", GA_Admin, OCGU_Admin);
  ABase.Groupes->SupprimerArticles(std::vector<uint32_t>{ABase.CreerGroupe(u"Effacé")});
  TypeGroupeUtilisateurs groupe = ABase.Groupes->GetArticle(profs);
  groupe.Droits = {1, 2, 250};
  groupe.ConnexionAutorisee[GCM_VIESCOLAIRE] = true;
  groupe.DeconnexionAuto = true;
  groupe.DelaiDeconnexion = 600;
  ABase.Groupes->ModifierArticle(profs, groupe);

  ABase.Utilisateurs->SupprimerArticles(std::vector<uint32_t>{ABase.CreerUtilisateur(u"Parti")});
  const uint32_t ana = ABase.CreerUtilisateur(u"Ana", {FU_SuperAdministrateur});
  const uint32_t bob = ABase.CreerUtilisateur(u"Bob");
  const uint32_t cid = ABase.CreerUtilisateur(u"Cid");

  ABase.Pays->CreerArticle(TypePaysBU{0, u"FR", u"France", u"Française"});
  ABase.Pays->CreerArticle(TypePaysBU{0, u"BE", u"Belgique", u"Belge"});
  ABase.Regions->CreerArticle(TypeRegionBU{0, u"Bretagne"});
  ABase.Villes->CreerArticle(TypeVilleBU{0, u"Rennes"});
  ABase.Villes->CreerArticle(TypeVilleBU{0, u"Brest"});

  const uint32_t modele = ABase.CreerModeleServeurDonnees(u"Collège");
  ABase.Affecter(modele, profs, ana);
  ABase.Affecter(modele, admins, bob);
  ABase.Affecter(modele, profs, cid);

  ABase.Placer(GFBU_Utilisateur, ana, classes, troisiemeB);
  ABase.Placer(GFBU_Utilisateur, ana, classes, troisiemeA);
  ABase.Placer(GFBU_GroupeUtilisateurs, profs, classes, troisiemeA);
  ABase.Placer(GFBU_Utilisateur, bob, services, compta);
}

// The message of the exception AAction raises on ABase; empty when it
// raises none.
String MessageRefus(const std::function<void(TBaseUtilisateursDeTest&)>& AAction, TBaseUtilisateursDeTest& ABase) {
  try {
    AAction(ABase);
  } catch (const Exception& e) {
    return e.Message();
  }
  return String();
}

TEST(NetXiBaseUtilisateurs, TheTablesWrittenToAFileAreReadBackWithTheirIdentsCountersAndKeys) {
  TBaseAvecCorps source;
  Remplir(source.Base);
  TDossierTemporaireTest dossier;
  const String fichier = Utf8VersString((dossier.Chemin() / "profils.dat").string());
  {
    TFileStream flux(fichier, fmCreate);
    source.Ecrire(flux);
  }
  TBaseAvecCorps lue;
  {
    TFileStream flux(fichier, fmOpenRead);
    lue.Lire(flux);
  }

  // The same articles under the same Idents, references included (stored as
  // Idents), and the same counters: written again, the bytes are the same.
  EXPECT_EQ(lue.Octets(), source.Octets());
  for (size_t i = 0; i < source.Corps.size(); ++i) {
    const TXiClientServeur_* table = source.Corps[i]->GetTable();
    const TXiClientServeur_* tableLue = lue.Corps[i]->GetTable();
    EXPECT_EQ(tableLue->GetNbArticles(), table->GetNbArticles()) << i;
    EXPECT_EQ(tableLue->GetCompteurIdent(), table->GetCompteurIdent()) << i;
  }
  EXPECT_EQ(lue.Base.SousFamilles->GetCompteurIdent(), 4u);
  EXPECT_EQ(lue.Base.Groupes->GetCompteurIdent(), 3u);

  // The records read are whole, the profiles marked as synchronised.
  TBaseUtilisateursDeTest& base = lue.Base;
  const TypeGroupeUtilisateurs profs = base.Groupes->GetArticle(base.Groupes->ChercherNumeroParNom(u"PROFS"));
  EXPECT_EQ(profs.Droits, (std::vector<uint8_t>{1, 2, 250}));
  EXPECT_TRUE(profs.ConnexionAutorisee[GCM_VIESCOLAIRE]);
  EXPECT_TRUE(profs.DeconnexionAuto);
  EXPECT_EQ(profs.DelaiDeconnexion, 600u);
  EXPECT_TRUE(profs.Synchronise);
  EXPECT_EQ(base.Groupes->ChercherNumeroParOrigineCreation(OCGU_Admin), base.Groupes->ChercherNumeroParNom(u"Admins"));

  // The lookups over the references answer as in the source.
  const uint32_t ana = base.Utilisateurs->ChercherNumeroParIdent(2);
  const uint32_t classes = base.Familles->ChercherNumeroParIdent(1);
  EXPECT_EQ(base.Requetes.GetNomsSousFamilles(base.Relations->GetSousFamillesElement(classes, ana, GFBU_Utilisateur)),
            u"3e A, 3e B");
  EXPECT_EQ(base.Modeles->GetGroupesDuModele(base.ModelesServeursDonnees->ChercherNumeroParIdent(1)).size(), 2u);

  // The read-back base refuses the same duplicates as the source.
  struct TCas {
    const char* Nom;
    std::function<void(TBaseUtilisateursDeTest&)> Action;
  };
  const std::vector<TCas> cas = {
      {"family name", [](TBaseUtilisateursDeTest& b) { b.CreerFamille(u"classes", {}, 99); }},
      {"family GUID", [](TBaseUtilisateursDeTest& b) { b.CreerFamille(u"Autre", {}, 12); }},
      {"sub-family name", [](TBaseUtilisateursDeTest& b) { b.CreerSousFamille(b.Familles->ChercherNumeroParIdent(1), u"3E A", 98); }},
      {"profile name", [](TBaseUtilisateursDeTest& b) { b.CreerGroupe(u"profs"); }},
      {"system profile origin", [](TBaseUtilisateursDeTest& b) { b.CreerGroupe(u"Autres admins", GA_Admin, OCGU_Admin); }},
      {"nationality", [](TBaseUtilisateursDeTest& b) { b.Pays->CreerArticle(TypePaysBU{0, u"XX", u"Autre", u"française"}); }},
      {"city", [](TBaseUtilisateursDeTest& b) { b.Villes->CreerArticle(TypeVilleBU{0, u"RENNES"}); }},
      {"placement in a model",
       [](TBaseUtilisateursDeTest& b) {
         b.Affecter(b.ModelesServeursDonnees->ChercherNumeroParIdent(1), b.Groupes->ChercherNumeroParIdent(2),
                    b.Utilisateurs->ChercherNumeroParIdent(3));
       }},
      {"placement in a sub-family",
       [](TBaseUtilisateursDeTest& b) {
         b.Placer(GFBU_Utilisateur, b.Utilisateurs->ChercherNumeroParIdent(2), b.Familles->ChercherNumeroParIdent(1),
                  b.SousFamilles->ChercherNumeroParIdent(1));
       }},
  };
  for (const TCas& c : cas) {
    const String refus = MessageRefus(c.Action, source.Base);
    EXPECT_FALSE(refus.empty()) << c.Nom;
    EXPECT_EQ(MessageRefus(c.Action, lue.Base), refus) << c.Nom;
  }
}

TEST(NetXiBaseUtilisateurs, TheTablesAreWrittenAsTheGoldenFile) {
  // Every kind of field and reference, in the stored layouts' order; read
  // back, the base writes the same bytes again.
  TBaseAvecCorps source;
  Remplir(source.Base);
  const TOctets octets = source.Octets();
  test::ComparerFixtureDoree("basexi_uti_tables_reference.bin", octets);

  TBaseAvecCorps lue;
  TFluxLectureOctets flux(octets);
  lue.Lire(flux);
  EXPECT_EQ(lue.Octets(), octets);
}

// Each way a stored byte record is copied or moved leaves every value with
// its own reference: changing or destroying one never frees what another
// holds, and nothing is left behind.
TEST(NetXiBaseUtilisateurs, AStoredByteRecordOwnsItsBlockThroughCopiesAndMoves) {
  const TOctets droits{1, 2, 250};
  using TCible = std::optional<TOctetsEnregistrementNet>;
  struct TCas {
    const char* Nom;
    std::function<void(TOctetsEnregistrementNet& ASource, TCible& ACible)> Faire;
    bool SourceGardee;
  };
  const TCas cas[] = {
      {"copy construction", [](auto& s, TCible& c) { c.emplace(s); }, true},
      {"copy assignment", [](auto& s, TCible& c) { *c = s; }, true},
      {"move construction", [](auto& s, TCible& c) { c.emplace(std::move(s)); }, false},
      {"move assignment", [](auto& s, TCible& c) { *c = std::move(s); }, false},
  };
  for (const TCas& c : cas) {
    auto source = std::make_unique<TOctetsEnregistrementNet>();
    OctetsVersEnregistrementNet(droits, *source);
    TCible cible(std::in_place);
    OctetsVersEnregistrementNet({7}, *cible);
    c.Faire(*source, cible);
    EXPECT_EQ(OctetsDepuisEnregistrementNet(*cible), droits) << c.Nom;
    EXPECT_EQ(OctetsDepuisEnregistrementNet(*source), c.SourceGardee ? droits : TOctets{}) << c.Nom;
    // Replacing the source's bytes, then destroying it, leaves the target's.
    OctetsVersEnregistrementNet({9, 9}, *source);
    EXPECT_EQ(OctetsDepuisEnregistrementNet(*cible), droits) << c.Nom;
    source.reset();
    EXPECT_EQ(OctetsDepuisEnregistrementNet(*cible), droits) << c.Nom;
  }

  // A whole stored record, copied and assigned to itself.
  TypeNetGroupeUtilisateurs groupe;
  OctetsVersEnregistrementNet(droits, groupe.Droits);
  auto copie = std::make_unique<TypeNetGroupeUtilisateurs>(groupe);
  TOctetsEnregistrementNet& meme = groupe.Droits;
  groupe.Droits = meme;
  groupe.Droits = std::move(meme);
  copie.reset();
  EXPECT_EQ(OctetsDepuisEnregistrementNet(groupe.Droits), droits);
}

TEST(NetXiBaseUtilisateurs, AChangeReplayedOnAFamilyGivesItTheKindsItCarries) {
  TBaseAvecCorps base;
  Remplir(base.Base);
  TNetXi& corpsFamilles = *base.Corps.front();
  const uint32_t classes = base.Base.Familles->ChercherNumeroParIdent(1);
  TypeFamilleBU famille = base.Base.Familles->GetArticle(classes);
  ASSERT_TRUE(famille.GenresFamilles.Contient(GFBU_GroupeUtilisateurs));

  // The record of the family with one kind less, replayed as a change.
  famille.GenresFamilles = {GFBU_Utilisateur};
  TConteneurParametre* net = corpsFamilles.CreerEnregistrementNet();
  EXPECT_EQ(corpsFamilles.SerialiserArticle(&famille, net, 0, classes), nullptr);
  EXPECT_EQ(corpsFamilles.AppliquerCommandeArticle(net, false, famille.Ident), nullptr);
  corpsFamilles.LibererEnregistrementNet(net);

  EXPECT_EQ(base.Base.Familles->GetArticle(classes).GenresFamilles, TypeGenresFamillesBU{GFBU_Utilisateur});
}

TEST(NetXiBaseUtilisateurs, AReferenceTheBaseDoesNotKnowIsAConversionErrorNamingTheTableAndTheIdent) {
  // Written and read without the users' body: the users table read stays
  // empty, so the models and the placements of users designate nothing.
  TBaseAvecCorps ecrivain;
  Remplir(ecrivain.Base);
  ecrivain.Corps.erase(ecrivain.Corps.end() - 3);
  const TOctets sansBloc = ecrivain.Octets();
  TBaseAvecCorps lue;
  lue.Corps.erase(lue.Corps.end() - 3);

  // Each body's errors are raised at its end; the next body is read still.
  String erreurs;
  TFluxLectureOctets flux(sansBloc);
  const IPtr<IContexteSerialisation> contexte;
  TFormateurBinaireLocal formateur(flux, contexte);
  for (const TObjetPossede<TNetXi>& corps : lue.Corps) {
    try {
      corps->Deserialiser(formateur, TFSTout::Classe());
    } catch (EExceptionDeserializationNetDonnee& e) {
      erreurs += TexteResultatComplet(e.GetResultat(), false, u"\n");
    }
  }
  EXPECT_EQ(flux.GetPosition(), flux.GetSize());
  EXPECT_NE(erreurs.find(u"Erreur conversion désérialisation TXiModeleAffectationUtilisateur"), String::npos);
  EXPECT_NE(erreurs.find(u"Article inexistant TXiUtilisateur - IDENT = 2"), String::npos);
  EXPECT_NE(erreurs.find(u"Erreur conversion désérialisation TXiRelationFamilleBU"), String::npos);
  // The articles whose references all resolve are read.
  EXPECT_EQ(lue.Base.Familles->GetNbArticles(), 2);
  EXPECT_EQ(lue.Base.SousFamilles->GetNbArticles(), 3);
}

}  // namespace
}  // namespace ql::test_NetXiBaseUtilisateurs
