/*
 * Runs the life of a base: it builds the tables and queries, shares one extension dictionary,
 * cipher provider and kind association among them, and finds tables by their exact class. Tables
 * and queries must be added before the linking at the end of Construire, which hands out the
 * association and declares references. A transaction opens one level in the FNiveaux shared with
 * the tables and one on the transactional objects, and closes both in that order. Initial articles
 * and the purge go through the table lookup and carry on past a failure on one class or article.
 */
#include "data/bases/BaseXi.h"

#include <utility>

#include "data/bases/ChiffreurBase.h"
#include "framework/base/Exception.h"
#include "framework/base/Format.h"
#include "framework/base/TextesBibliotheque.h"
#include "framework/invocation/interlocuteurs/I_Interlocuteur.h"
#include "framework/invocation/interlocuteurs/InvocateurMultipleCS.h"
#include "framework/invocation/services/ProxyServiceInvocable.h"

namespace ql {
namespace {

// The class a table is recorded under: its own, most derived.
const std::type_info& ClasseDeTableBaseXi(const TXiClientServeur_& ATable) { return typeid(ATable); }

}  // namespace

// ---- TypeTransactionBaseXi

void TypeTransactionBaseXi::Demarrer(TBaseXi& ABase) {
  FNiveaux = ABase.FNiveaux.get();
  ++FNiveaux->Profondeur;
  // The depth is raised first, so the tables of Immediates join with the new level already
  // counted; other tables join when the transaction reaches them.
  for (TCustomXi* table : FNiveaux->Immediates) table->RejoindreNiveauxBase();
  FObjetsTransactionnels = &ABase.GetObjetsTransactionnels();
  FObjetsTransactionnels->DemarrerTransaction();
}

void TypeTransactionBaseXi::FermerNiveau(bool AValider) {
  // Taking the pointer out makes a second close do nothing, so the depth drops once per Demarrer.
  TNiveauxBaseXi* niveaux = std::exchange(FNiveaux, nullptr);
  if (niveaux == nullptr) return;
  // The level being closed keeps its number while the depth drops: at depth 2, niveau is 2 and
  // Profondeur becomes 1. Tables that joined 2 levels leave one; those that joined only 1 are left
  // alone.
  const int32_t niveau = niveaux->Profondeur--;
  // In the order the tables joined; a table that joined no enclosing level
  // leaves the list once this one is closed.
  std::vector<TCustomXi*>& atteintes = niveaux->Atteintes;
  // Indexing with the size read again each turn stays valid even if a table's closing step
  // lengthens the list.
  for (std::size_t i = 0; i < atteintes.size(); ++i) {
    if (atteintes[i]->NiveauxBaseRejoints() == niveau) atteintes[i]->QuitterNiveauBase(AValider);
  }
  std::erase_if(atteintes, [](const TCustomXi* ATable) { return ATable->NiveauxBaseRejoints() == 0; });
}

void TypeTransactionBaseXi::Valider() {
  FermerNiveau(true);
  // Null when Demarrer has not run or the transaction is already closed, so a repeated Valider or
  // a later Annuler has no effect.
  if (FObjetsTransactionnels != nullptr) FObjetsTransactionnels->Valider();
  FObjetsTransactionnels = nullptr;
}

void TypeTransactionBaseXi::Annuler() {
  FermerNiveau(false);
  if (FObjetsTransactionnels != nullptr) FObjetsTransactionnels->Annuler();
  FObjetsTransactionnels = nullptr;
}

void TypeTransactionBaseXi::Reinitialiser() {
  // Profondeur and the tables' joined levels are left as they stand; a later Valider or Annuler
  // finds null pointers and does nothing.
  FNiveaux = nullptr;
  FObjetsTransactionnels = nullptr;
}

// ---- TBaseXi

TBaseXi::TBaseXi(int32_t AGenreBase)
    : FDictionnaireExtensions(std::make_unique<TDictionnaireExtensions>()),
      FGenreBase(AGenreBase),
      FPublisher(std::make_unique<TPublisherBaseXi>(this)) {
  // No table or query exists yet, so this sets the base's own provider; AjouterTable and
  // DeclarerRequetes pass it on later.
  SetFournisseurChiffreurs(Creer<TChiffreurBaseNetBase>());
}

// Members would otherwise go in reverse order of declaration, the publisher ahead of the queries
// and tables. The explicit order keeps the publisher until the base has released both.
TBaseXi::~TBaseXi() {
  FDictionnaireExtensions->Vider();
  FDictionnaireExtensions.reset();
  FObjetsParClasse.Vider();
  FGestionnairesArticlesInitiaux.clear();
  FRequetes.clear();
  FTablesParClasse.clear();
  FTables.clear();
  FPublisher.reset();
}

void TBaseXi::Construire() {
  if (FConstruite) return;
  // Set before the overrides run, so a nested call returns at once, and a sequence cut short by an
  // exception is not run again.
  FConstruite = true;
  Initialiser();
  CreerTables();
  DeclarerGenres();
  CreerRequetes();
  CreerRequetesVisu();
  // Separate loops give every table the association before the first one declares its references.
  // AjouterTable does neither step, so a table added after this point would miss both.
  for (const IPtr<TXiClientServeur_>& table : FTables) table->SetAssocGenres(&FAssocGenres);
  for (const IPtr<TXiClientServeur_>& table : FTables) table->DeclarerReferencements();
  for (const IPtr<TRequetesXi>& requetes : FRequetes) requetes->SetAssocGenres(&FAssocGenres);
}

void TBaseXi::AjouterTable(IPtr<TXiClientServeur_> ATable) {
  // Taken before the move, which leaves ATable empty; the list then keeps the object alive for the
  // calls below.
  TXiClientServeur_& table = *ATable;
  FTables.push_back(std::move(ATable));
  table.RattacherNiveauxBase(FNiveaux);
  RecenserTableParClasse(table);
  table.SetDictionnaireExtensions(FDictionnaireExtensions.get());
  table.SetFournisseurChiffreurs(FournisseurChiffreurs());
}

void TBaseXi::DeclarerRequetes(IPtr<TRequetesXi> ARequetes) {
  TRequetesXi& requetes = *ARequetes;
  FRequetes.push_back(std::move(ARequetes));
  requetes.SetDictionnaireExtensions(FDictionnaireExtensions.get());
  requetes.SetFournisseurChiffreurs(FournisseurChiffreurs());
  AjouterObjetsTransactionnels(requetes.GetObjetsTransactionnels());
}

void TBaseXi::AjouterObjetsTransactionnels(const std::vector<TObjetTransactionnel*>& AObjets) {
  for (TObjetTransactionnel* objet : AObjets) FObjetsTransactionnels.Ajouter(objet);
}

TXiClientServeur_* TBaseXi::GetTableParIndex(int32_t AIndex) const {
  if (AIndex < 0 || AIndex >= GetNbTables()) throw EListError(Format(TextesBibliotheque_RS_IndexListeHorsLimites, AIndex));
  return FTables[static_cast<size_t>(AIndex)].Get();
}

void TBaseXi::RecenserTableParClasse(TXiClientServeur_& ATable) {
  const std::type_info& classe = ClasseDeTableBaseXi(ATable);
  FTablesParClasse[classe] = &ATable;
  for (auto& [adresse, table] : FTablesParAdresseClasse) {
    // Compares classes, not addresses, so a second table of the same class takes over the existing
    // pair and the list keeps one pair per class.
    if (*adresse == classe) {
      table = &ATable;
      return;
    }
  }
  FTablesParAdresseClasse.emplace_back(&classe, &ATable);
}

TXiClientServeur_* TBaseXi::GetTable(const std::type_info& AClasse) const {
  // The key is the table's most derived class: asking for an ancestor does not find a table
  // recorded under its descendant.
  for (const auto& [adresse, table] : FTablesParAdresseClasse) {
    if (adresse == &AClasse) return table;
  }
  const auto trouve = FTablesParClasse.find(AClasse);
  return trouve == FTablesParClasse.end() ? nullptr : trouve->second;
}

TGestionArticlesInitiauxEtCommandes* TBaseXi::GetGestionArticlesInitiauxEtCommandes() const {
  TGestionArticlesInitiauxEtCommandes* gestion = nullptr;
  FObjetsParClasse.TryGet(gestion);
  return gestion;
}

IPtr<IInterface> TBaseXi::GetServiceObligatoire(const TGUID& AGuid) const {
  IPtr<IInterface> service;
  if (!TryGetService(AGuid, service)) LeverProxyNonRecense(AGuid);
  return service;
}

bool TBaseXi::TryGetService(const TGUID& AGuid, IPtr<IInterface>& AService) const {
  // Cleared first so that the early exits never leave the caller's former service in place.
  AService = nullptr;
  if (!FFournisseurServices) return false;
  TListeProxiesServicesInvocables* services = FFournisseurServices->GetServices();
  return services != nullptr && services->TryGetServiceDeGuid(AGuid, AService);
}

IPtr<IChiffreurBase> TBaseXi::GetChiffreurBase() const {
  IPtr<IChiffreurBase> chiffreur;
  if (FournisseurChiffreurs()) Supports<IChiffreurBase>(IPtr<IInterface>(FournisseurChiffreurs()), chiffreur);
  return chiffreur;
}

void TBaseXi::SetFournisseurChiffreurs(IPtr<IFournisseurChiffreurs> AFournisseur) {
  // The argument is moved away here, so the loops read the provider back from the base; tables and
  // queries already added switch to it too.
  TAvecFournisseurChiffreurs::SetFournisseurChiffreurs(std::move(AFournisseur));
  for (const IPtr<TXiClientServeur_>& table : FTables) table->SetFournisseurChiffreurs(FournisseurChiffreurs());
  for (const IPtr<TRequetesXi>& requetes : FRequetes) requetes->SetFournisseurChiffreurs(FournisseurChiffreurs());
}

bool TBaseXi::NotificationsRetenues() const { return FBaseTrans && FBaseTrans->NotificationRetenue(); }

IPtr<ITransactionBase> TBaseXi::DemarrerTransaction(bool ASimulation) {
  if (!FBaseTrans) throw Exception(Format(BaseXi_RS_SansGestionTransactions, FNom));
  return FBaseTrans->DemarrerTransaction(ASimulation);
}

void TBaseXi::Vider() {
  for (const IPtr<TXiClientServeur_>& table : FTables) table->ViderTable();
  FObjetsTransactionnels.Vider();
}

void TBaseXi::ApresLectureTables() {
  // Tables are reached by index with the size read again, so one added during a step does not
  // break the loop and gets its turn.
  for (size_t i = 0; i < FTables.size(); ++i) FTables[i]->ApresLecture();
}

void TBaseXi::DeclarerGestionnaireArticlesInitiaux(const std::type_info& AClasseTable,
                                                   IPtr<IGestionnaireArticlesInitiaux> AGestionnaire) {
  // A null manager is accepted and recorded; CreerArticlesInitiauxDeClasse then skips that class.
  if (AGestionnaire) AGestionnaire->SetContexte(FContexteArticlesInitiaux);
  FGestionnairesArticlesInitiaux[AClasseTable] = std::move(AGestionnaire);
}

void TBaseXi::SetContexteArticlesInitiaux(IPtr<IContexteArticlesInitiaux> AContexte) {
  for (auto& [classe, gestionnaire] : FGestionnairesArticlesInitiaux) {
    if (gestionnaire) gestionnaire->SetContexte(AContexte);
  }
  // Moved only after the loop, which still needs AContexte for each manager; the kept copy serves
  // managers declared later.
  FContexteArticlesInitiaux = std::move(AContexte);
}

void TBaseXi::CreerArticlesInitiaux(const std::type_info* AClasseTable, bool AMode) {
  if (AClasseTable != nullptr) {
    CreerArticlesInitiauxDeClasse(*AClasseTable, AMode);
    return;
  }
  // A copy: a manager may add tables while it works.
  const std::vector<IPtr<TXiClientServeur_>> tables = FTables;
  for (const IPtr<TXiClientServeur_>& table : tables) CreerArticlesInitiauxDeClasse(ClasseDeTableBaseXi(*table), AMode);
}

void TBaseXi::CreerArticlesInitiauxDeClasse(const std::type_info& AClasseTable, bool AMode) {
  const auto trouve = FGestionnairesArticlesInitiaux.find(AClasseTable);
  TXiClientServeur_* table = GetTable(AClasseTable);
  if (trouve == FGestionnairesArticlesInitiaux.end() || !trouve->second || table == nullptr) return;
  // A counted reference of its own keeps the manager alive even if its work replaces the entry in
  // the map.
  const IPtr<IGestionnaireArticlesInitiaux> gestionnaire = trouve->second;
  TGestionArticlesInitiauxEtCommandes* suivi = GetGestionArticlesInitiauxEtCommandes();
  const int32_t nbAvant = table->GetNbArticles();
  std::vector<int32_t> nbAvantParTable;
  // Every table is counted, not just this class's, because a manager may also add articles to
  // other tables.
  if (suivi != nullptr) {
    for (const IPtr<TXiClientServeur_>& uneTable : FTables) nbAvantParTable.push_back(uneTable->GetNbArticles());
  }
  try {
    gestionnaire->PreparerArticlesInitiaux(AMode);
    gestionnaire->AssurerArticlesInitiaux(AMode);
    // Finalising receives the count from before the preparation, and is skipped when AMode is true
    // or an earlier step raised.
    if (!AMode) gestionnaire->FinaliserArticlesInitiaux(nbAvant);
  } catch (const Exception&) {
    // A base opens without the initial articles a manager failed to make.
  }
  if (suivi == nullptr) return;
  // Runs after a failure too, since articles may have been added before the exception. Tables
  // appended meanwhile have no earlier count and are not compared.
  for (size_t i = 0; i < nbAvantParTable.size() && i < FTables.size(); ++i) {
    // A table going from 3 articles to 5 has its class recorded, and CreationAutorisee then
    // answers false for it; one still at 3 is not.
    if (FTables[i]->GetNbArticles() > nbAvantParTable[i]) suivi->AjouterClasse(ClasseDeTableBaseXi(*FTables[i]));
  }
}

void TBaseXi::PurgerArticlesNonReferences() {
  for (const std::type_info* classe : GetClassesAPurger()) {
    TXiClientServeur_* table = GetTable(*classe);
    if (table == nullptr) continue;
    for (const uint32_t numero : table->GetNumerosArticles()) {
      // The count is read just before each deletion, so references released by earlier deletions
      // matter for articles still to come, but those already passed are not revisited. The order
      // of GetClassesAPurger therefore counts.
      if (table->NbReferences(numero) != 0) continue;
      try {
        // Deleted one at a time so that a refusal affects this article alone.
        table->SupprimerArticles(std::span<const uint32_t>(&numero, 1));
      } catch (const Exception&) {
        // Refused (a hook, the persistence): the article stays, the purge goes on.
      }
    }
  }
}

void TSetupBaseXi::SetFournisseurServices(TBaseXi& ABase, IPtr<IInterlocuteur> AFournisseur,
                                          TGestionnaireInvocateursMultiplesCS* AGestionnaire) {
  ABase.FFournisseurServices = std::move(AFournisseur);
  // Kept as a plain pointer, unlike the provider held above: the base does not own the manager,
  // which must outlive its use here.
  ABase.FGestionnaireInvocateurs = AGestionnaire;
}

}  // namespace ql
