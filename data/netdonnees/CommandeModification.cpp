/*
 * Carries a change to a data item as an object that can be written, read back and applied. Writing
 * stores the item's name followed by the command's own data; reading resolves that name through
 * the formatter's context, and Executer then hands the command to the item found. LireCommande
 * must therefore precede Executer on a command read back. The metadata entries of a command class
 * and of its alias are linked both ways, so that either leads to the other. The writer at the end
 * saves the whole base instead of storing single commands.
 */
#include "data/netdonnees/CommandeModification.h"

#include "data/netdonnees/CustomNetDonnee.h"
#include "framework/base/Format.h"
#include "framework/serialisation/resultats/Resultat.h"

namespace ql {

IPtr<IMetaInfoClasse> TDelegueAliasCommande::GetMetaInfoClasseCommande() {
  // A class not yet registered is looked for again next time; two threads
  // looking at once find the same class.
  if (IMetaInfoClasse* trouvee = FClasseTrouvee.load(std::memory_order_acquire)) return IPtr<IMetaInfoClasse>(trouvee);
  IPtr<IMetaInfoClasse> classe;
  Supports<IMetaInfoClasse>(TSingletonMetaInfo::GetMetaInfoParNom(FNomClasse), classe);
  // The release pairs with the acquire above: a thread that sees the pointer also sees the entry
  // behind it fully built.
  FClasseTrouvee.store(classe.Get(), std::memory_order_release);
  return classe;
}

TCommandeModification::TCommandeModification(bool ALibererALaDerniereReference)
    : TImplemente(ALibererALaDerniereReference) {}

TCommandeModification::TCommandeModification(TCustomNetDonnee* ANetDonnee, TypeActionsCommandeSerialisee AActions)
    : TImplemente(true), FNetDonnee(ANetDonnee), FActions(AActions) {}

void TCommandeModification::AttacherAlias(const IPtr<IMetaInfoClasse>& AEntree, const IPtr<IMetaInfo>& AAlias) {
  // Lives until the function returns, so it spans the test and both attachments.
  TSectionMetaInfo section;
  // A class that already has its alias is left alone, which makes declaring it twice harmless.
  if (!AEntree || !AAlias || Supports<IAvecAliasCommande>(AEntree)) return;
  AEntree->AttacherExtension(IAvecAliasCommande::IID, Creer<TDelegueAvecAliasCommande>(AAlias).Get());
  // The alias receives only the class's name. The class entry already holds a counted reference to
  // the alias, and a counted one back would close a cycle that never frees.
  AAlias->AttacherExtension(IAliasCommande::IID, Creer<TDelegueAliasCommande>(AEntree->GetNom()).Get());
}

IPtr<IMetaInfoClasse> TCommandeModification::ClasseDeAlias(const IPtr<IMetaInfo>& AEntree) {
  IPtr<IAliasCommande> alias;
  return Supports<IAliasCommande>(AEntree, alias) ? alias->GetMetaInfoClasseCommande() : nullptr;
}

IPtr<IMetaInfo> TCommandeModification::AliasDeClasse(const IPtr<IMetaInfoClasse>& AEntree) {
  IPtr<IAvecAliasCommande> avecAlias;
  return Supports<IAvecAliasCommande>(AEntree, avecAlias) ? avecAlias->GetMetaInfoAliasCommande() : nullptr;
}

// A command without item still writes a string, an empty one, so the fields that follow keep the
// place where LireCommande expects them.
void TCommandeModification::EcrireCommande(IFormatter& AFormateur) {
  // The item's name written where it is, not copied.
  AFormateur.EcrireString(FNetDonnee != nullptr ? StringView(FNetDonnee->GetNom()) : StringView());
}

void TCommandeModification::LireCommande(IFormatter& AFormateur) {
  const String nom = AFormateur.LireString();
  // Cleared first, so a command read a second time can't keep its former item. If the context, the
  // base or the item is missing it stays null; reading goes on, and the problem shows only in
  // Executer, with the name kept below.
  FNetDonnee = nullptr;
  const IPtr<IContexteSerialisation> contexte = AFormateur.GetContexteSerialisation();
  IPtr<IInterface> base;
  IPtr<IListeNetDonnees> liste;
  if (contexte && contexte->TryGetInterface(kNomContexteNetBase, base) && Supports<IListeNetDonnees>(base, liste))
    FNetDonnee = liste->TrouverNetDonnee(nom);
  FNomNetDonneeLu = nom;
}

IPtr<IResultat> TCommandeModification::Executer() {
  // The unknown item comes back as a result, not an exception, so the caller has to look at the
  // returned value.
  if (FNetDonnee == nullptr)
    return Creer<TErreur>(Format(CommandeModification_RS_NetDonneeInconnue, FNomNetDonneeLu));
  return FNetDonnee->TraiterCommande(*this);
}

// ---- "MP" ----

TCommandeModificationParametreBase::TCommandeModificationParametreBase(
    TCustomNetDonnee* ANetDonnee, String ANomParametreBase, int32_t AOperation,
    const std::vector<IPtr<ICustomParametre>>& AParametres)
    : TCommandeModification(ANetDonnee, {ACS_EcritureDansFichier, ACS_DiffusionClient}),
      FNomParametreBase(std::move(ANomParametreBase)),
      FOperation(AOperation) {
  // Each pointer must be non-null, since the key is read through it.
  for (const auto& parametre : AParametres) FParametres.Add(parametre->GetNom(), parametre);
}

IPtr<IMetaInfo> TCommandeModificationParametreBase::GetMetaInfoAlias() {
  return TSingletonMetaInfo::GetMetaInfo(QL_GUID("{D3580BD0-AD6B-4EFC-9406-D80C72135C16}"), u"MP");
}

// The order is a contract with LireCommande. Two parameters give: item name, parameter base name,
// operation, 2, then name and object twice. The count goes first because nothing marks the end of
// the list.
void TCommandeModificationParametreBase::EcrireCommande(IFormatter& AFormateur) {
  TCommandeModification::EcrireCommande(AFormateur);
  AFormateur.EcrireString(FNomParametreBase);
  AFormateur.EcrireInteger(FOperation);
  AFormateur.EcrireInteger(FParametres.Count());
  for (const auto& [nom, parametre] : FParametres) {
    AFormateur.EcrireString(nom);
    AFormateur.EcrireObjet(parametre, TFSElements::Classe());
  }
}

void TCommandeModificationParametreBase::LireCommande(IFormatter& AFormateur) {
  TCommandeModification::LireCommande(AFormateur);
  FNomParametreBase = AFormateur.LireString();
  FOperation = AFormateur.LireInteger();
  // Each parameter takes at least its name's count and an object's frame.
  const int32_t nombre = AFormateur.LireNombreElements(2 * sizeof(int32_t));
  // Reading replaces the parameters instead of adding to those already held.
  FParametres.Clear();
  for (int32_t i = 0; i < nombre; ++i) {
    const String nom = AFormateur.LireString();
    IPtr<ICustomParametre> parametre;
    Supports<ICustomParametre>(AFormateur.LireObjet(TFSElements::Classe(), nullptr, ICustomParametre::IID),
                               parametre);
    // The object has already been consumed, so skipping it leaves the stream at the next name: of
    // three entries whose second is not a parameter, the first and third are kept.
    if (!parametre) continue;
    // The name from the stream wins over the object's own, so key and parameter agree as they do
    // in the constructor. If a name comes twice, the later parameter replaces the earlier.
    parametre->SetNom(nom);
    FParametres.AddOrSetValue(nom, parametre);
  }
}

// ---- The whole-base writer ----

void TEcrivainDirectCommandesModificationsNetBaseEntiere::EcrireCommandes(
    const std::vector<TypeCommandeSerialisee>& ACommandes) {
  for (const TypeCommandeSerialisee& commande : ACommandes) {
    // Commands meant only for broadcast cause no save. For a list of one such command followed by
    // two for the file, the base is saved once, at the second, and the third is not examined: one
    // save covers the whole state. The changes must already be in the base when this is called, as
    // the streams themselves are not used.
    if (!commande.Actions.Contient(ACS_EcritureDansFichier)) continue;
    FNetBase->EnregistrerBase();
    return;
  }
}

namespace {

struct TInitialisationCommandeModification {
  TInitialisationCommandeModification() {
    QL_DECLARER_META_INFO_INTERFACE(IAvecAliasCommande);
    QL_DECLARER_META_INFO_INTERFACE(IAliasCommande);
  }
} const InitialisationCommandeModification;

}  // namespace

}  // namespace ql
