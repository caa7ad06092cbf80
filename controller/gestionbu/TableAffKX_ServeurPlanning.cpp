/*
 * Keeps a two-level table of display lines, data servers with their secondary servers beneath
 * them, in step with the user base. Remplir rebuilds the table, while MettreAJour adds, rewrites
 * or deletes the lines of the servers it is given; both write through the same two line builders
 * and EcrireLigne. Lines are written without a display position, so the sort field has to be
 * recomputed afterwards, using ComparerLignesServeurPlanning among lines of one parent. The
 * display index then serves GetLigne and the two selections, and the other indexes find lines by
 * server number.
 */
#include "controller/gestionbu/TableAffKX_ServeurPlanning.h"

#include <algorithm>

#include "controller/baseutilisateurs/CreationIndexBU.h"
#include "controller/baseutilisateurs/TablesUtilisateursBU.h"
#include "data/tables/ChampsDerivesXi.h"
#include "data/tables/GestionSelection.h"
#include "data/tables/IndexXi.h"
#include "framework/application/InformationApplication.h"
#include "framework/base/Comparaisons.h"

namespace ql {

namespace {

// The order of two lines of the same parent: lines in service first; data
// servers by name; under a data server, lines without secondary server
// first, then by kind, then by name. Names compare without regard to case.
int32_t ComparerLignesServeurPlanning(const void*, const void* A, const void* B, int32_t) {
  // Only a's parent is tested further down because both lines have the same one. For example,
  // under one data server a web server "B" in service comes before a web server "A" that is
  // stopped: the state decides before the names are looked at.
  const auto& a = *static_cast<const TypeAffichageServeurPlanning*>(A);
  const auto& b = *static_cast<const TypeAffichageServeurPlanning*>(B);
  int32_t resultat = 0;
  if (ComparerBooleens(a.EtatServeur != ES_EnService, b.EtatServeur != ES_EnService, resultat)) return resultat;
  if (a.FNumeroArticlePere != 0) {
    // The kinds are compared only when the first test finds no difference, as || stops at the
    // first one that decides.
    if (ComparerBooleens(a.NumeroServeurSecondaire != 0, b.NumeroServeurSecondaire != 0, resultat) ||
        ComparerOctets(a.Genre, b.Genre, resultat)) {
      return resultat;
    }
  }
  ComparerTexte(a.Nom, b.Nom, resultat);
  return resultat;
}

// The name a secondary server without published name shows; a relay's
// stays empty.
String NomParDefautServeurSecondaire(TypeGenreServeurSecondaire AGenre) {
  // Used for display only: the line receives this text, and the server's record keeps its empty
  // published name.
  switch (AGenre) {
    case GSS_ServeurHttp:
      return NomProduitQuorlane(PQL_KX) + u".net";
    case GSS_ServeurServiceWeb:
      return ChargerChaineRessource(TableAffKX_ServeurPlanning_RS_ServiceWebParDefaut);
    case GSS_ClientEchangeData:
      return NomProduitQuorlane(PQL_KX) + u".data";
    case GSS_Relais:
      break;
  }
  return String();
}

}  // namespace

// Members are initialised in the order of their declaration in the class, not in the order written
// here. The two selections receive FIndexLignes and the sets, so these must stay declared before
// them. FIndexLignes follows FValeurTri, the field that FChampTri writes, which is how the tree
// order reaches the display. FIndexServeurs starts with the data server so that it can find one
// line by both numbers or a whole group by the first.
TAffichageListeServeurPlanning::TAffichageListeServeurPlanning(IPtr<IAccesBaseServeursPlanning> AAccesBase)
    : FAccesBase(std::move(AAccesBase)),
      FIndexLignes(CreerIndex(this, false, {u"FValeurTri"})),
      FIndexServeurs(CreerIndex(this, false, {u"NumeroServeurDonnees", u"NumeroServeurSecondaire"})),
      FIndexSecondaires(CreerIndex(this, false, {u"NumeroServeurSecondaire"})),
      FChampTri(CreerChampTriAvecParente(this, u"FValeurTri", u"FNumeroArticlePere",
                                         TComparateurContenu_{&ComparerLignesServeurPlanning, nullptr})),
      // The table frees its sets.
      FEnsembleServeursDonnees(new TEnsembleNumerosArticles(this)),
      FEnsembleServeursSecondaires(new TEnsembleNumerosArticles(this)),
      FSelectionServeursDonnees(CreerGestionSelectionExterne(u"NumeroServeurDonneesPourSelection",
                                                             FEnsembleServeursDonnees, FIndexLignes)),
      FSelectionServeursSecondaires(
          CreerGestionSelectionExterne(u"NumeroServeurSecondaire", FEnsembleServeursSecondaires, FIndexLignes)) {}

TAffichageListeServeurPlanning::~TAffichageListeServeurPlanning() = default;

uint32_t TAffichageListeServeurPlanning::EcrireLigne(const TypeAffichageServeurPlanning& ALigne,
                                                      uint32_t ANumeroLigne) {
  // Line number 0 stands for "no line yet", which is also what the search methods answer when they
  // find nothing, so their result can be passed straight in. The returned number lets Remplir use
  // a new line as a parent.
  if (ANumeroLigne == 0) return Ajouter(ALigne);
  Remplacer(ANumeroLigne, ALigne);
  return ANumeroLigne;
}

uint32_t TAffichageListeServeurPlanning::AjouterLigneServeurDonnees(IBaseServeursPlanning& ABase,
                                                                     uint32_t ANumeroServeurDonnees,
                                                                     uint32_t ANumeroLigne) {
  TypeAffichageServeurPlanning ligne;
  ligne.NumeroServeurDonnees = ANumeroServeurDonnees;
  // Set on data-server lines alone. A secondary line repeats NumeroServeurDonnees but leaves this
  // field at 0, so selecting a data server by number does not also select its secondary servers.
  ligne.NumeroServeurDonneesPourSelection = ANumeroServeurDonnees;
  ABase.LireServeurDonnees(ANumeroServeurDonnees, ligne.Nom, ligne.EtatServeur);
  return EcrireLigne(ligne, ANumeroLigne);
}

uint32_t TAffichageListeServeurPlanning::AjouterLigneServeurSecondaire(IBaseServeursPlanning& ABase,
                                                                        uint32_t ANumeroServeurSecondaire,
                                                                        uint32_t ANumeroServeurDonnees,
                                                                        uint32_t ANumeroLignePere,
                                                                        uint32_t ANumeroLigne) {
  String nomServeurDonnees;
  // Starts as stopped, so a data server whose state is not filled in does not make its secondary
  // servers look in service.
  TypeEtatServeur etatServeurDonnees = ES_Arrete;
  ABase.LireServeurDonnees(ANumeroServeurDonnees, nomServeurDonnees, etatServeurDonnees);
  TypeServeurSecondaire secondaire;
  ABase.GetServeursSecondaires().LireArticle(ANumeroServeurSecondaire, secondaire);

  TypeAffichageServeurPlanning ligne;
  ligne.FNumeroArticlePere = ANumeroLignePere;
  ligne.NumeroServeurDonnees = ANumeroServeurDonnees;
  ligne.Nom = secondaire.NomPublie;
  ligne.NumeroServeurSecondaire = ANumeroServeurSecondaire;
  ligne.Genre = secondaire.Genre;
  // In service only under a data server in service, launched when both are.
  ligne.EtatServeur = std::min(secondaire.Etat, etatServeurDonnees);
  if (ligne.Nom.empty()) ligne.Nom = NomParDefautServeurSecondaire(ligne.Genre);
  return EcrireLigne(ligne, ANumeroLigne);
}

void TAffichageListeServeurPlanning::Remplir() {
  // Emptied before the base is requested, so that closing the base leaves an empty list and not
  // the lines of the former one.
  ViderTable();
  const IPtr<IBaseServeursPlanning> base = FAccesBase->GetBase();
  if (base == nullptr) return;
  TXiServeurSecondaire& secondaires = base->GetServeursSecondaires();
  for (const uint32_t serveur : base->GetNumerosServeursDonnees()) {
    // The data server's line has to be written first, since its number becomes the parent of the
    // secondary lines added in the inner loop.
    const uint32_t ligne = AjouterLigneServeurDonnees(*base, serveur, 0);
    for (const uint32_t secondaire : secondaires.GetNumerosParServeurDonnees(serveur)) {
      AjouterLigneServeurSecondaire(*base, secondaire, serveur, ligne, 0);
    }
  }
  // The new lines still have FValeurTri at 0. Computing the order once at the end avoids doing it
  // again for each line.
  FChampTri->MettreAJour();
}

void TAffichageListeServeurPlanning::MettreAJour(std::span<const uint32_t> ANumerosServeursDonnees,
                                                 std::span<const uint32_t> ANumerosServeursSecondaires) {
  if (ANumerosServeursDonnees.empty() && ANumerosServeursSecondaires.empty()) return;
  // A failure halfway leaves some lines already rewritten with FValeurTri back at 0, hence the
  // recomputation on both paths. The exception then continues to the caller.
  try {
    MettreAJourLignes(ANumerosServeursDonnees, ANumerosServeursSecondaires);
  } catch (...) {
    // The display order stays that of the lines that exist.
    FChampTri->MettreAJour();
    throw;
  }
  FChampTri->MettreAJour();
}

void TAffichageListeServeurPlanning::MettreAJourLignes(std::span<const uint32_t> ANumerosServeursDonnees,
                                                       std::span<const uint32_t> ANumerosServeursSecondaires) {
  // Without a base no server exists any more: their lines go.
  const IPtr<IBaseServeursPlanning> base = FAccesBase->GetBase();
  for (const uint32_t secondaire : ANumerosServeursSecondaires) {
    // Searched by the secondary number alone, because the record that names its data server may
    // already be gone from the base.
    const uint32_t ligne = ChercherLigneServeurSecondaire(secondaire);
    TypeServeurSecondaire article;
    if (base != nullptr && base->GetServeursSecondaires().LireArticle(secondaire, article)) {
      const uint32_t pere = ChercherLigne(article.NumeroServeurDonnees, 0);
      AjouterLigneServeurSecondaire(*base, secondaire, article.NumeroServeurDonnees, pere, ligne);
    } else if (ligne != 0) {
      SupprimerArticle(ligne);
    }
  }
  for (const uint32_t serveur : ANumerosServeursDonnees) {
    const uint32_t ligne = ChercherLigne(serveur, 0);
    String nom;
    TypeEtatServeur etat = ES_Arrete;
    if (base != nullptr && base->LireServeurDonnees(serveur, nom, etat)) {
      // An existing line is replaced under its own number, so the secondary lines that hold it in
      // FNumeroArticlePere stay attached. With ligne at 0, a new line is added.
      AjouterLigneServeurDonnees(*base, serveur, ligne);
    } else {
      // The line numbers are collected into a vector before the deletion starts, so the index is
      // not being read while it changes.
      SupprimerArticles(GetLignesServeurDonnees(serveur));
    }
  }
}

TypeAffichageServeurPlanning TAffichageListeServeurPlanning::GetLigne(int32_t ARang) const {
  TypeAffichageServeurPlanning ligne;
  const uint32_t numero = FIndexLignes->NumeroDeRang(ARang);
  // An unoccupied position gives number 0; the read is skipped and the default line is returned.
  if (numero != 0) Lire(numero, ligne);
  return ligne;
}

int32_t TAffichageListeServeurPlanning::GetNbLignes() const { return FIndexLignes->GetNbNumeros(); }

uint32_t TAffichageListeServeurPlanning::ChercherLigne(uint32_t ANumeroServeurDonnees,
                                                       uint32_t ANumeroServeurSecondaire) const {
  // Only the key fields of this temporary line matter. With a secondary number of 0, the search
  // meets the data server's own line and not those of its secondary servers, which share its
  // NumeroServeurDonnees.
  TypeAffichageServeurPlanning cle;
  cle.NumeroServeurDonnees = ANumeroServeurDonnees;
  cle.NumeroServeurSecondaire = ANumeroServeurSecondaire;
  return FIndexServeurs->ChercherNumero(&cle, 0);
}

uint32_t TAffichageListeServeurPlanning::ChercherLigneServeurSecondaire(uint32_t ANumeroServeurSecondaire) const {
  // 0 would find a data server's line.
  if (ANumeroServeurSecondaire == 0) return 0;
  TypeAffichageServeurPlanning cle;
  cle.NumeroServeurSecondaire = ANumeroServeurSecondaire;
  return FIndexSecondaires->ChercherNumero(&cle, 0);
}

std::vector<uint32_t> TAffichageListeServeurPlanning::GetLignesServeurDonnees(uint32_t ANumeroServeurDonnees) const {
  TypeAffichageServeurPlanning cle;
  cle.NumeroServeurDonnees = ANumeroServeurDonnees;
  // The 1 limits the comparison to the first field of the index. The secondary number left at 0 in
  // the key is therefore ignored, and the lines of the secondary servers are found along with the
  // data server's own.
  return FIndexServeurs->ChercherNumeros(&cle, 1);
}

}  // namespace ql
