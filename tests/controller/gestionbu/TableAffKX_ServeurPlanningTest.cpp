/*
 * Checks the list that displays data servers with their secondary servers beneath them: order,
 * parent lines, displayed states, partial updates and selections. A test writes records to the
 * tables of a user base, and the list shows them only after Remplir, or after MettreAJour with the
 * numbers of the servers concerned. The list reads through a test base that passes requests on to
 * the real view and can be made absent or failing. Lines are then looked up by display rank or by
 * server numbers.
 */
#include "controller/gestionbu/TableAffKX_ServeurPlanning.h"

#include <gtest/gtest.h>

#include <vector>

#include "controller/baseutilisateurs/TablesUtilisateursBU.h"
#include "controller/gestionbu/BaseServeursPlanningUTI.h"
#include "framework/base/Exception.h"
#include "framework/base/TypeInfoArticle.h"
#include "tests/commun/MessageLeve.h"
#include "tests/controller/baseutilisateurs/BaseUtilisateursDeTest.h"

namespace ql::test_TableAffKX_ServeurPlanning {
namespace {

// The user base's view, answered as the current base while Presente; its
// reads of data servers raise while Panne.
class TBaseServeursDeTest : public TImplemente<TObjetInterfacable, IBaseServeursPlanning, IAccesBaseServeursPlanning> {
 public:
  TBaseServeursDeTest() : TImplemente(true) {}

  std::vector<uint32_t> GetNumerosServeursDonnees() override { return Vue->GetNumerosServeursDonnees(); }
  bool LireServeurDonnees(uint32_t ANumero, String& ANomSysteme, TypeEtatServeur& AEtat) override {
    // Only this read fails; the server numbers and the secondary servers remain readable, so an
    // update gets as far as reading a data server before it raises.
    if (Panne) throw Exception(u"panne");
    return Vue->LireServeurDonnees(ANumero, ANomSysteme, AEtat);
  }
  TXiServeurSecondaire& GetServeursSecondaires() override { return Vue->GetServeursSecondaires(); }
  // Answers this object rather than Vue, so that the list's reads pass through the Panne switch. A
  // null answer stands for the absence of a current base.
  IPtr<IBaseServeursPlanning> GetBase() override { return Presente ? IPtr<IBaseServeursPlanning>(this) : nullptr; }

  uint32_t CreerServeur(String ANom, TypeEtatServeur AEtat) {
    // The name doubles as the identifier, so each data server of one base needs its own name.
    return ServeursDonnees->CreerArticle(TBaseUtilisateursDeTest::ServeurDonnees(ANom, ANom, AEtat));
  }
  uint32_t CreerSecondaire(uint32_t AServeur, TypeGenreServeurSecondaire AGenre, String ANom, TypeEtatServeur AEtat) {
    // The identifier is the name followed by one character for the server and one for the kind, so
    // records with the same name, even an empty one, stay distinct under another server or kind.
    // An empty name under server 1 with kind value 0 gives 10. Two records alike in name, server
    // and kind would share an identifier.
    return Secondaires->CreerArticle(TBaseUtilisateursDeTest::ServeurSecondaire(
        ANom + char16_t(u'0' + AServeur) + char16_t(u'0' + AGenre), ANom, AGenre, AServeur, AEtat));
  }
  // Changes the record only. The list keeps the old state until it is refilled or updated with
  // this number, which the update test relies on.
  void ChangerEtat(uint32_t AServeur, TypeEtatServeur AEtat) {
    TypeServeurDonnees serveur = ServeursDonnees->GetArticle(AServeur);
    serveur.Etat = AEtat;
    ServeursDonnees->ModifierArticle(AServeur, serveur);
  }

  // Declared first because the view and both table pointers below are obtained from it.
  TBaseUtilisateursDeTest Utilisateurs;
  IPtr<IBaseServeursPlanning> Vue = Creer<TBaseServeursPlanningUTI>(*Utilisateurs.Base);
  TXiServeurDonnees* ServeursDonnees = Utilisateurs.Base->GetTable<TXiServeurDonnees>();
  TXiServeurSecondaire* Secondaires = Utilisateurs.Base->GetTable<TXiServeurSecondaire>();
  bool Presente = true;
  bool Panne = false;
};

struct TListe {
  // Must precede Liste, whose initialiser uses it.
  IPtr<TBaseServeursDeTest> Base = Creer<TBaseServeursDeTest>();
  IPtr<TAffichageListeServeurPlanning> Liste = Creer<TAffichageListeServeurPlanning>(Base);

  // The lines' names in display order.
  std::vector<String> Noms() const {
    std::vector<String> noms;
    // Display ranks start at 1 and go up to the number of lines inclusive.
    for (int32_t rang = 1; rang <= Liste->GetNbLignes(); ++rang) noms.push_back(Liste->GetLigne(rang).Nom);
    return noms;
  }
  // A secondary number of 0 designates the data server's own line.
  TypeAffichageServeurPlanning LigneDe(uint32_t AServeur, uint32_t ASecondaire = 0) const {
    TypeAffichageServeurPlanning ligne;
    Liste->Lire(Liste->ChercherLigne(AServeur, ASecondaire), ligne);
    return ligne;
  }
  // Breaks a line's place so that a recomputation shows.
  void DeplacerLigne(uint32_t ALigne, int32_t AValeurTri) {
    TypeAffichageServeurPlanning ligne = *Liste->Contenu(ALigne);
    // Remplacer does not put the lines back in order by itself, so the value given here stays
    // until the list recomputes its places.
    ligne.FValeurTri = AValeurTri;
    Liste->Remplacer(ALigne, ligne);
  }
};

using TNoms = std::vector<String>;
using TNumeros = std::vector<uint32_t>;

TEST(TableAffKX_ServeurPlanning, DataServersInServiceFirstThenByNameWithoutRegardToCase) {
  TListe t;
  t.Base->CreerServeur(u"beta", ES_Arrete);
  t.Base->CreerServeur(u"zeta", ES_EnService);
  t.Base->CreerServeur(u"Gamma", ES_Lance);
  t.Base->CreerServeur(u"Alpha", ES_Arrete);
  t.Liste->Remplir();

  // Only ES_EnService puts a server ahead; Gamma, which is ES_Lance, is sorted by name among the
  // stopped ones. Alpha, beta, Gamma also shows that case is ignored, since a comparison by
  // character code would put Gamma before beta.
  EXPECT_EQ(t.Noms(), (TNoms{u"zeta", u"Alpha", u"beta", u"Gamma"}));
  EXPECT_EQ(t.Liste->GetNbLignes(), 4);
  const TypeAffichageServeurPlanning premiere = t.Liste->GetLigne(1);
  EXPECT_EQ(premiere.EtatServeur, ES_EnService);
  EXPECT_EQ(premiere.NumeroServeurDonneesPourSelection, premiere.NumeroServeurDonnees);
  // Once places are computed, the sort value of a line is its display rank, counted from 1.
  EXPECT_EQ(premiere.FValeurTri, 1);
  // These ranks lie just outside the valid 1 to 4; they give a blank line instead of raising.
  for (const int32_t rang : {0, 5}) {
    const TypeAffichageServeurPlanning zero = t.Liste->GetLigne(rang);
    EXPECT_TRUE(zero.Nom.empty());
    EXPECT_EQ(zero.NumeroServeurDonnees, 0u);
    EXPECT_EQ(zero.FValeurTri, 0);
  }

  // Without a base the list is empty.
  t.Base->Presente = false;
  t.Liste->Remplir();
  EXPECT_EQ(t.Liste->GetNbLignes(), 0);
}

TEST(TableAffKX_ServeurPlanning, SecondaryServersUnderTheirDataServerByKindThenName) {
  TListe t;
  const uint32_t principal = t.Base->CreerServeur(u"principal", ES_EnService);
  const uint32_t lance = t.Base->CreerServeur(u"lance", ES_Lance);
  // The creation order is deliberately unlike the expected one, so the result can only come from
  // sorting.
  t.Base->CreerSecondaire(principal, GSS_Relais, u"aaa", ES_Lance);
  t.Base->CreerSecondaire(principal, GSS_ServeurHttp, u"zz", ES_Lance);
  t.Base->CreerSecondaire(principal, GSS_ClientEchangeData, u"", ES_Lance);
  t.Base->CreerSecondaire(principal, GSS_ServeurServiceWeb, u"", ES_Lance);
  t.Base->CreerSecondaire(principal, GSS_ServeurHttp, u"BB", ES_Lance);
  t.Base->CreerSecondaire(principal, GSS_Relais, u"", ES_Arrete);
  const uint32_t webLance = t.Base->CreerSecondaire(lance, GSS_ServeurHttp, u"", ES_EnService);
  t.Liste->Remplir();

  // Kinds come in the order HTTP, web service, relay, data exchange, and names are sorted inside a
  // kind: BB before zz, the empty relay name before aaa. An empty name is replaced by a default
  // text for the other kinds but stays empty for a relay. The server principal precedes lance
  // because it is in service; the running secondary server of lance does not lift its parent.
  EXPECT_EQ(t.Noms(), (TNoms{u"principal", u"BB", u"zz", u"Service Web VELMORA", u"", u"aaa", u"VELMORA.data",
                             u"lance", u"VELMORA.net"}));
  // A secondary line: under its data server's line, outside the data-server
  // selection.
  const TypeAffichageServeurPlanning web = t.LigneDe(lance, webLance);
  EXPECT_EQ(web.FNumeroArticlePere, t.Liste->ChercherLigne(lance, 0));
  EXPECT_EQ(web.NumeroServeurDonnees, lance);
  EXPECT_EQ(web.NumeroServeurDonneesPourSelection, 0u);
  EXPECT_EQ(web.Genre, GSS_ServeurHttp);
  EXPECT_EQ(t.Liste->ChercherLigneServeurSecondaire(webLance), t.Liste->ChercherLigne(lance, webLance));
  // 0 is not a secondary server, although the lines of data servers carry it; the search must not
  // return one of those.
  EXPECT_EQ(t.Liste->ChercherLigneServeurSecondaire(0), 0u);
  // One line for the data server itself and six for its secondary servers.
  EXPECT_EQ(t.Liste->GetLignesServeurDonnees(principal).size(), 7u);

  // The smaller of the two states.
  struct TCas {
    TypeEtatServeur Serveur;
    TypeEtatServeur Secondaire;
    TypeEtatServeur Affiche;
  };
  // The cases rely on the order ES_Arrete, ES_Lance, ES_EnService. A secondary server in service
  // under a data server that is only ES_Lance is shown as ES_Lance, and one stopped under a server
  // in service is shown as stopped.
  for (const TCas cas : {TCas{ES_Lance, ES_EnService, ES_Lance}, TCas{ES_EnService, ES_Arrete, ES_Arrete},
                         TCas{ES_EnService, ES_EnService, ES_EnService}, TCas{ES_Arrete, ES_Lance, ES_Arrete}}) {
    TListe u;
    const uint32_t serveur = u.Base->CreerServeur(u"s", cas.Serveur);
    const uint32_t secondaire = u.Base->CreerSecondaire(serveur, GSS_ServeurHttp, u"w", cas.Secondaire);
    u.Liste->Remplir();
    EXPECT_EQ(u.LigneDe(serveur, secondaire).EtatServeur, cas.Affiche) << cas.Serveur << " " << cas.Secondaire;
  }
}

TEST(TableAffKX_ServeurPlanning, UpdatesBringTheNamedServersLinesUpToDate) {
  TListe t;
  const uint32_t a = t.Base->CreerServeur(u"a", ES_Arrete);
  const uint32_t b = t.Base->CreerServeur(u"b", ES_Arrete);
  const uint32_t webB = t.Base->CreerSecondaire(b, GSS_ServeurHttp, u"web", ES_Lance);
  const uint32_t relaisB = t.Base->CreerSecondaire(b, GSS_Relais, u"relais", ES_Lance);
  t.Liste->Remplir();
  EXPECT_EQ(t.Noms(), (TNoms{u"a", u"b", u"web", u"relais"}));

  // Nothing named: nothing read, nothing recomputed.
  t.DeplacerLigne(t.Liste->ChercherLigne(a, 0), 99);
  t.Base->ChangerEtat(b, ES_EnService);
  t.Liste->MettreAJour({}, {});
  EXPECT_EQ(t.LigneDe(a).FValeurTri, 99);
  EXPECT_EQ(t.LigneDe(b).EtatServeur, ES_Arrete);

  // A data server now in service: its line changes and comes first.
  const uint32_t serveurs[] = {b};
  t.Liste->MettreAJour(serveurs, {});
  EXPECT_EQ(t.Noms(), (TNoms{u"b", u"web", u"relais", u"a"}));
  // Only b was named, yet the line of a moves from the marker to 4, behind b, web and relais: an
  // update recomputes the places of the whole list.
  EXPECT_EQ(t.LigneDe(a).FValeurTri, 4);

  // A new secondary server of b, and one gone.
  const uint32_t donnees = t.Base->CreerSecondaire(b, GSS_ClientEchangeData, u"ech", ES_Lance);
  t.Base->Secondaires->SupprimerArticle(relaisB);
  // Created and deleted records are named in the same way; whether the record still exists decides
  // if its line is added or removed.
  const uint32_t secondaires[] = {donnees, relaisB};
  t.Liste->MettreAJour({}, secondaires);
  EXPECT_EQ(t.Noms(), (TNoms{u"b", u"web", u"ech", u"a"}));
  EXPECT_EQ(t.LigneDe(b, donnees).FNumeroArticlePere, t.Liste->ChercherLigne(b, 0));

  // A data server new in the same update as its secondary server: the
  // secondary line gets no parent until the next refill.
  const uint32_t c = t.Base->CreerServeur(u"c", ES_Arrete);
  const uint32_t webC = t.Base->CreerSecondaire(c, GSS_ServeurHttp, u"webc", ES_Arrete);
  const uint32_t serveurC[] = {c};
  const uint32_t secondaireC[] = {webC};
  t.Liste->MettreAJour(serveurC, secondaireC);
  EXPECT_EQ(t.LigneDe(c, webC).FNumeroArticlePere, 0u);
  // The lines are a, b, web, ech, c and webc; the line without a parent still counts.
  EXPECT_EQ(t.Liste->GetNbLignes(), 6);

  // A deleted data server takes its secondary servers' lines with it.
  t.Base->Secondaires->SupprimerArticle(webB);
  t.Base->Secondaires->SupprimerArticle(donnees);
  t.Base->ServeursDonnees->SupprimerArticle(b);
  t.Liste->MettreAJour(serveurs, {});
  EXPECT_EQ(t.Liste->GetLignesServeurDonnees(b), TNumeros{});
  // What remains is a, c and webc.
  EXPECT_EQ(t.Liste->GetNbLignes(), 3);
  EXPECT_EQ(t.Liste->GetLigne(1).Nom, u"a");
}

TEST(TableAffKX_ServeurPlanning, AFailingUpdateStillRecomputesTheOrder) {
  TListe t;
  const uint32_t a = t.Base->CreerServeur(u"a", ES_Arrete);
  t.Base->CreerServeur(u"b", ES_Arrete);
  t.Liste->Remplir();
  t.DeplacerLigne(t.Liste->ChercherLigne(a, 0), 99);
  t.Base->Panne = true;
  const uint32_t serveurs[] = {a};
  // The error still reaches the caller, so the page can report it.
  EXPECT_EQ(MessageLeve([&] { t.Liste->MettreAJour(serveurs, {}); }), u"panne");
  // The marker 99 is gone although reading the server raised: the places are recomputed on the way
  // out of a failed update too.
  EXPECT_EQ(t.LigneDe(a).FValeurTri, 1);
}

// As the page does: the selection saved as server numbers survives a
// refill, which empties it.
TEST(TableAffKX_ServeurPlanning, TheSelectionSurvivesARefill) {
  TListe t;
  const uint32_t a = t.Base->CreerServeur(u"a", ES_Arrete);
  const uint32_t b = t.Base->CreerServeur(u"b", ES_Arrete);
  t.Base->CreerSecondaire(a, GSS_ServeurHttp, u"web a", ES_Arrete);
  const uint32_t relaisB = t.Base->CreerSecondaire(b, GSS_Relais, u"relais b", ES_Arrete);
  t.Liste->Remplir();
  // a, web a, b, relais b: the line of b and relais b, in both selections.
  const IPtr<IGestionSelectionAvecNumeroArticleExterne> serveurs = t.Liste->GetSelectionServeursDonnees();
  const IPtr<IGestionSelectionAvecNumeroArticleExterne> secondaires = t.Liste->GetSelectionServeursSecondaires();
  // Both selections receive the same two ranks, and each keeps only the lines of its own sort: the
  // first gives the number of b, the second that of relais b.
  const int32_t lignes[] = {3, 4};
  serveurs->SetLignesSelectionnees(lignes);
  secondaires->SetLignesSelectionnees(lignes);
  // The server numbers must be read before the refill, as it empties the selections and may give
  // the lines other ranks.
  const TNumeros serveursSauves = serveurs->GetNumerosExternes();
  const TNumeros secondairesSauves = secondaires->GetNumerosExternes();
  EXPECT_EQ(serveursSauves, TNumeros{b});
  EXPECT_EQ(secondairesSauves, TNumeros{relaisB});

  // b, now in service, comes first; the refill empties both selections.
  t.Base->ChangerEtat(b, ES_EnService);
  t.Liste->Remplir();
  EXPECT_EQ(serveurs->GetNbSelectionnes(), 0);
  EXPECT_EQ(secondaires->GetNbSelectionnes(), 0);
  serveurs->SetNumerosExternes(serveursSauves);
  secondaires->SetNumerosExternes(secondairesSauves);
  // The same servers are found again at new ranks: b goes from 3 to 1 and relais b from 4 to 2.
  // Restoring the old ranks would have selected the lines of a.
  EXPECT_EQ(serveurs->GetLignesSelectionnees(), std::vector<int32_t>{1});
  EXPECT_EQ(secondaires->GetLignesSelectionnees(), std::vector<int32_t>{2});
  EXPECT_EQ(t.Liste->GetLigne(2).Nom, u"relais b");
}

}  // namespace
}  // namespace ql::test_TableAffKX_ServeurPlanning
