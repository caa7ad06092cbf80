/*
 * Creates, duplicates, edits and deletes user groups. Creations, those of duplicates included,
 * meet in CreerGroupe. The edits share one pattern: read the stored group, refuse what is not
 * allowed, return when nothing changes, then write the whole record back. Two rules concern
 * administration groups: an option of the user base locks them against most edits and stops a
 * second one from being created, and the last one can be neither deleted nor given another kind. A
 * deletion first removes, through their own services, the records that refer to the group, all in
 * one transaction.
 */
#include "controller/servicesuti/groupes/ServiceGroupeUtilisateurs.h"

#include "controller/baseutilisateurs/AccesServicesBaseUTI.h"
#include "controller/baseutilisateurs/BaseXiUTI.h"
#include "controller/baseutilisateurs/RelationFamilleBU.h"
#include "controller/baseutilisateurs/TablesUtilisateursBU.h"
#include "controller/baseutilisateurs/contrats/I_ServicesFamillesLieuxBU.h"
#include "data/resultats/OperationTableau.h"
#include "data/tables/UtilitaireDuplication.h"
#include "framework/base/Exception.h"
#include "framework/base/Format.h"
#include "framework/base/TypeInfo.h"
#include "framework/invocation/sessions/I_DroitsAdministration.h"

namespace ql {

namespace {

// Shared by creation and duplication. An edit that may end without writing, such as ModifierNom,
// signals the need itself after the write instead.
const TypeFormeOperation kServiceGroupeUtilisateursFormeSignalee{.Besoins = {GOSBP_GroupeUtilisateur}};

// An enumeration's byte comes as it stands from the caller: a value past the
// last one would index beyond the per-kind arrays or be stored as is.
template <class E>
void ServiceGroupeUtilisateursVerifierValeur(E AValeur) {
  // The limit comes from the enumeration's type information, so a value added to the enumeration
  // needs no change here. With a MaxValue of 3, 3 passes and 4 raises the exception.
  const TTypeInfo* info = TypeInfo<E>();
  if (static_cast<int64_t>(AValeur) > info->MaxValue)
    throw Exception(Format(ServiceGroupeUtilisateurs_RS_ValeurHorsEnumeration_DS, static_cast<int32_t>(AValeur),
                           Latin1VersString(info->Name)));
}

}  // namespace

TXiGroupeUtilisateurs& TServiceGroupeUtilisateurs::Groupes() const {
  return *GetBaseUTI()->GetTable<TXiGroupeUtilisateurs>();
}

// Tests bit 0 alone: options 3 give 3 & 1 = 1, so true, while options 2 give 0. Bit 1 is a
// separate option, used by the assignment rules.
bool TServiceGroupeUtilisateurs::AvecGroupeAdministrationUnique() const {
  return (GetBaseUTI()->GetOptions2() & 1u) != 0;
}

// Common entry of the edits that a protected administration group refuses. It returns a copy, so a
// change counts only once ModifierArticle has written it back. Without the option, GA_Admin groups
// are read like the others.
TypeGroupeUtilisateurs TServiceGroupeUtilisateurs::LireGroupeModifiable(uint32_t ANumero) const {
  TypeGroupeUtilisateurs groupe = Groupes().GetArticle(ANumero);
  if (AvecGroupeAdministrationUnique() && groupe.Autorisations == GA_Admin)
    throw Exception(ChargerChaineRessource(ServiceGroupeUtilisateurs_RS_GroupeAdministrationProtege));
  return groupe;
}

// AGroupe must be the stored content of ANumero; its kind spares other groups the lookup. If the
// GA_Admin groups are {7}, the answer is true for 7; if they are {7, 9}, it is false for both.
bool TServiceGroupeUtilisateurs::EstDernierGroupeAdministration(uint32_t ANumero,
                                                                const TypeGroupeUtilisateurs& AGroupe) const {
  if (AGroupe.Autorisations != GA_Admin) return false;
  const std::vector<uint32_t> administration = Groupes().GetNumerosParAutorisation(GA_Admin);
  return administration.size() == 1 && administration.front() == ANumero;
}

void TServiceGroupeUtilisateurs::Creer(TypeGenreAutorisation AAutorisation, const String& ANom,
                                       const TypeConnexionAutoriseeGenreClientMetier& AConnexionAutorisee,
                                       const TypeDroitsGenreClientMetier& ADroits, uint32_t& ANumeroCree) {
  // Opens no operation here: the called method does, and it also declares the synchronisation
  // need.
  CreerAvecOrigineCreation(AAutorisation, OCGU_Utilisateur, ANom, AConnexionAutorisee, ADroits, ANumeroCree);
}

void TServiceGroupeUtilisateurs::CreerAvecOrigineCreation(
    TypeGenreAutorisation AAutorisation, TypeOrigineCreationGroupeUtilisateur AOrigineCreation, const String& ANom,
    const TypeConnexionAutoriseeGenreClientMetier& AConnexionAutorisee, const TypeDroitsGenreClientMetier& ADroits,
    uint32_t& ANumeroCree) {
  Operation<&IServiceGroupeUtilisateurs::CreerAvecOrigineCreation>(kServiceGroupeUtilisateursFormeSignalee, [&] {
    ANumeroCree = CreerGroupe(AAutorisation, AOrigineCreation, ANom, AConnexionAutorisee, ADroits);
  });
}

// Opens no operation of its own, so it has to be called from inside one, as
// CreerAvecOrigineCreation does.
uint32_t TServiceGroupeUtilisateurs::CreerGroupe(TypeGenreAutorisation AAutorisation,
                                                 TypeOrigineCreationGroupeUtilisateur AOrigine, const String& ANom,
                                                 const TypeConnexionAutoriseeGenreClientMetier& AConnexionAutorisee,
                                                 const TypeDroitsGenreClientMetier& ADroits) {
  // Both values are stored as received, so they are checked before anything is prepared or
  // written.
  ServiceGroupeUtilisateursVerifierValeur(AAutorisation);
  ServiceGroupeUtilisateursVerifierValeur(AOrigine);
  TXiGroupeUtilisateurs& groupes = Groupes();
  // Duplicating the administration group under this option also ends here, since the source
  // already takes the only place.
  if (AvecGroupeAdministrationUnique() && AAutorisation == GA_Admin &&
      !groupes.GetNumerosParAutorisation(GA_Admin).empty())
    throw Exception(ChargerChaineRessource(ServiceGroupeUtilisateurs_RS_GroupeAdminExisteDeja));
  TypeGroupeUtilisateurs groupe;
  // Has to come before the assignments, which fill in the prepared record. Fields not set below,
  // such as those of the automatic disconnection, keep what was prepared.
  groupes.PreparerNouvelArticle(&groupe);
  groupe.Autorisations = AAutorisation;
  groupe.OrigineCreation = AOrigine;
  groupe.Nom = ANom;
  groupe.ConnexionAutorisee = AConnexionAutorisee;
  groupe.Droits = ADroits;
  return groupes.CreerArticle(groupe);
}

IPtr<IResultat> TServiceGroupeUtilisateurs::DupliquerTableau(std::span<const uint32_t> ATableauGroupeUtilisateurs,
                                                             std::vector<uint32_t>& ATableauGroupesDupliques,
                                                             TypeOptionOperationTableau) {
  return Operation<&IServiceGroupeUtilisateurs::DupliquerTableau>(kServiceGroupeUtilisateursFormeSignalee, [&] {
    // The caller's vector may hold earlier numbers. Once it is cleared, results follow the order
    // of the sources: for {4, 9}, the copy of 4 comes first.
    ATableauGroupesDupliques.clear();
    // A copy takes two writes, the creation and then the completion, so each has its own
    // transaction: a failure of the second must not leave a half-copied group. The exception also
    // ends the loop, and later numbers are not tried.
    for (const uint32_t numero : ATableauGroupeUtilisateurs)
      ATableauGroupesDupliques.push_back(ExecuterEnTransaction([&] { return DupliquerGroupe(numero); }));
    // There is no result per group to report: a failure leaves as an exception, so reaching this
    // point means that every group was copied.
    return IPtr<IResultat>();
  });
}

uint32_t TServiceGroupeUtilisateurs::DupliquerGroupe(uint32_t ANumero) {
  TXiGroupeUtilisateurs& groupes = Groupes();
  const TypeGroupeUtilisateurs source = groupes.GetArticle(ANumero);
  // The last proposal is taken even when a group still has it: the table
  // then refuses the name.
  TNomCopie copie(source.Nom, String(), String(), kLongueurMaxNomCopieGroupe, kNombreMaxEssaisNomCopieGroupe, false,
                  false);
  String nom = copie.ProchainNomDestination();
  // Zero means that no group has the name. Each taken name leads to the next proposal, and the
  // limit on tries makes sure that the loop ends.
  while (groupes.ChercherNumeroParNom(nom) != 0 && !copie.NombreMaximalEssaiAtteint())
    nom = copie.ProchainNomDestination();
  uint32_t numero = 0;
  // Goes through the normal creation, so the copy obeys the same checks as a new group, then comes
  // back as a number only.
  CreerAvecOrigineCreation(source.Autorisations, source.OrigineCreation, nom, source.ConnexionAutorisee, source.Droits,
                           numero);
  // The creation has no parameter for these three settings. The new record is read back and
  // completed rather than rebuilt, so whatever the table set at creation is kept.
  TypeGroupeUtilisateurs cree = groupes.GetArticle(numero);
  cree.DeconnexionAuto = source.DeconnexionAuto;
  cree.DelaiDeconnexion = source.DelaiDeconnexion;
  cree.Synchronise = source.Synchronise;
  groupes.ModifierArticle(numero, cree);
  return numero;
}

void TServiceGroupeUtilisateurs::ModifierAutorisation(uint32_t ANumeroGroupeUtilisateurs,
                                                      TypeGenreAutorisation AAutorisation) {
  Operation<&IServiceGroupeUtilisateurs::ModifierAutorisation>({}, [&] {
    TypeGroupeUtilisateurs groupe = LireGroupeModifiable(ANumeroGroupeUtilisateurs);
    ServiceGroupeUtilisateursVerifierValeur(AAutorisation);
    // Membership is checked when a user is assigned, not when the group changes kind. A group must
    // therefore be empty to become GA_Admin, or users that the administration rule refuses could
    // slip in with it.
    if (AAutorisation == GA_Admin &&
        !GetBaseUTI()->GetTable<TXiAffectationUtilisateur>()->GetNumerosParGroupe(ANumeroGroupeUtilisateurs).empty())
      throw Exception(ChargerChaineRessource(ServiceGroupeUtilisateurs_RS_EnleverUtilisateursAvantAdministration));
    if (AAutorisation == groupe.Autorisations) return;
    // An unchanged kind has already returned, so this sees only real changes: a sole GA_Admin
    // group cannot leave that kind.
    if (EstDernierGroupeAdministration(ANumeroGroupeUtilisateurs, groupe))
      throw Exception(ChargerChaineRessource(ServiceGroupeUtilisateurs_RS_ModificationDernierGroupeAdministration));
    groupe.Autorisations = AAutorisation;
    Groupes().ModifierArticle(ANumeroGroupeUtilisateurs, groupe);
  });
}

void TServiceGroupeUtilisateurs::ModifierNom(uint32_t ANumeroGroupeUtilisateurs, const String& ANom) {
  Operation<&IServiceGroupeUtilisateurs::ModifierNom>({}, [&] {
    VerifierArticleModifiable(Groupes(), ANumeroGroupeUtilisateurs);
    TypeGroupeUtilisateurs groupe = LireGroupeModifiable(ANumeroGroupeUtilisateurs);
    if (groupe.Nom == ANom) return;
    groupe.Nom = ANom;
    Groupes().ModifierArticle(ANumeroGroupeUtilisateurs, groupe);
    // Signalled here and not in the operation's form, so giving the group the name it already has
    // asks for no synchronisation.
    SignalerBesoinSynchro(GOSBP_GroupeUtilisateur);
  });
}

void TServiceGroupeUtilisateurs::ModifierDroits(uint32_t ANumeroGroupeUtilisateurs,
                                                const TypeDroitsGenreClientMetier& ADroits) {
  Operation<&IServiceGroupeUtilisateurs::ModifierDroits>({}, [&] {
    TypeGroupeUtilisateurs groupe = LireGroupeModifiable(ANumeroGroupeUtilisateurs);
    // The rights of all client kinds are compared and replaced as a whole; a caller who wants to
    // change one must send the others unchanged.
    if (groupe.Droits == ADroits) return;
    groupe.Droits = ADroits;
    Groupes().ModifierArticle(ANumeroGroupeUtilisateurs, groupe);
  });
}

void TServiceGroupeUtilisateurs::ModifierConnexionAutorisee(uint32_t ANumeroGroupeUtilisateurs,
                                                            TypeGenreClientMetier AGenreClientMetier, bool AAutorise) {
  Operation<&IServiceGroupeUtilisateurs::ModifierConnexionAutorisee>({}, [&] {
    TypeGroupeUtilisateurs groupe = LireGroupeModifiable(ANumeroGroupeUtilisateurs);
    // Must stay ahead of the two accesses below, which use the value as an index.
    ServiceGroupeUtilisateursVerifierValeur(AGenreClientMetier);
    if (groupe.ConnexionAutorisee[AGenreClientMetier] == AAutorise) return;
    groupe.ConnexionAutorisee[AGenreClientMetier] = AAutorise;
    Groupes().ModifierArticle(ANumeroGroupeUtilisateurs, groupe);
  });
}

void TServiceGroupeUtilisateurs::ModifierOptionsDeconnexionAutomatique(uint32_t ANumeroGroupeUtilisateurs,
                                                                       bool AActive, int32_t ADelai) {
  Operation<&IServiceGroupeUtilisateurs::ModifierOptionsDeconnexionAutomatique>({}, [&] {
    // Read directly and not through LireGroupeModifiable, so the automatic disconnection can still
    // be set on a protected administration group.
    TypeGroupeUtilisateurs groupe = Groupes().GetArticle(ANumeroGroupeUtilisateurs);
    // Converted once, so that the comparison and the stored field use the same value.
    const auto delai = static_cast<uint32_t>(ADelai);
    if (groupe.DeconnexionAuto == AActive && groupe.DelaiDeconnexion == delai) return;
    groupe.DeconnexionAuto = AActive;
    groupe.DelaiDeconnexion = delai;
    Groupes().ModifierArticle(ANumeroGroupeUtilisateurs, groupe);
  });
}

void TServiceGroupeUtilisateurs::Supprimer(uint32_t ANumeroGroupeUtilisateurs) {
  // The deletion reaches into several tables; the transaction keeps a failure midway from leaving
  // a group stripped of part of its records.
  Operation<&IServiceGroupeUtilisateurs::Supprimer>({.Transaction = true, .Besoins = {GOSBP_GroupeUtilisateur}},
            [&] { SupprimerGroupe(ANumeroGroupeUtilisateurs); });
}

void TServiceGroupeUtilisateurs::SupprimerGroupe(uint32_t ANumero) {
  TXiGroupeUtilisateurs& groupes = Groupes();
  VerifierArticleSupprimable(groupes, ANumero);
  const TypeGroupeUtilisateurs groupe = groupes.GetArticle(ANumero);
  // Tested before any dependent record is touched, so a refusal costs nothing to undo.
  if (EstDernierGroupeAdministration(ANumero, groupe))
    throw Exception(ChargerChaineRessource(ServiceGroupeUtilisateurs_RS_SuppressionDernierGroupeAdministration));
  TBaseXiUTI& base = *GetBaseUTI();

  const std::vector<uint32_t> affectations = base.GetTable<TXiAffectationUtilisateur>()->GetNumerosParGroupe(ANumero);
  if (!affectations.empty()) {
    const IPtr<IServiceAffectationUtilisateur> service = GetServiceBaseUTI<IServiceAffectationUtilisateur>(base);
    // Each call asks the session's right on the assignment's data server, so one refusal raises an
    // exception and stops the deletion of the whole group.
    for (const uint32_t affectation : affectations) service->Supprimer(affectation);
  }

  // The templates and the relations have no lookup by group: their tables
  // are walked in table order.
  const TXiModeleAffectationUtilisateur& tableModeles = *base.GetTable<TXiModeleAffectationUtilisateur>();
  // The numbers are collected first and deleted afterwards, so the table does not change while it
  // is being walked.
  std::vector<uint32_t> modeles;
  for (const uint32_t numero : tableModeles.GetNumerosArticles())
    if (tableModeles.Contenu(numero)->NumeroGroupeUtilisateurs == ANumero) modeles.push_back(numero);
  if (!modeles.empty()) {
    const IPtr<IServiceModeleAffectationUtilisateur> service =
        GetServiceBaseUTI<IServiceModeleAffectationUtilisateur>(base);
    for (const uint32_t modele : modeles) service->Supprimer(modele);
  }

  const TXiRelationFamilleBU& tableRelations = *base.GetTable<TXiRelationFamilleBU>();
  std::vector<uint32_t> relations;
  for (const uint32_t numero : tableRelations.GetNumerosArticles()) {
    const TypeRelationFamilleBU& relation = *tableRelations.Contenu(numero);
    // The number alone is not enough: a relation to element 5 of another kind has nothing to do
    // with group 5.
    if (relation.GenreElement == GFBU_GroupeUtilisateurs && relation.NumeroElement == ANumero)
      relations.push_back(numero);
  }
  if (!relations.empty()) {
    // The array deletion can report its failure in the result instead of raising it, and a null
    // result counts as success. Raising the error here is what keeps the group from being deleted
    // while relations still name it.
    const IPtr<IResultat> resultat =
        GetServiceBaseUTI<IServiceRelationFamilleBU>(base)->SupprimerTableau(relations, OOT_AnnulerSiErreur);
    if (resultat && resultat->EstErreur()) resultat->CreerException()->Lever();
  }

  // Comes last, once the assignments, templates and relations found above are gone.
  groupes.SupprimerArticle(ANumero);
}

IPtr<IResultat> TServiceGroupeUtilisateurs::SupprimerTableau(std::span<const uint32_t> ATableauGroupesUtilisateurs,
                                                             TypeOptionOperationTableau AOption) {
  // With OOT_AnnulerSiErreur one transaction spans the array, so a failure on the third group also
  // brings back the first two. With another option only the transaction of each Supprimer applies,
  // and groups already deleted stay deleted.
  return Operation<&IServiceGroupeUtilisateurs::SupprimerTableau>({.Transaction = AOption == OOT_AnnulerSiErreur}, [&] {
                     return ExecuterOperationTableau(ATableauGroupesUtilisateurs, AOption,
                                                     TypeGenreResultatTableauPartiel::Suppression, &Groupes(),
                                                     [&](uint32_t ANumero) { Supprimer(ANumero); });
                   });
}

void TServiceGroupeUtilisateurs::DeclarerProxies() {
  TXiGroupeUtilisateurs* groupes = &Groupes();
  // The two array names differ by one letter and both are needed: ATableauGroupeUtilisateurs
  // belongs to the duplication, ATableauGroupesUtilisateurs to the deletion.
  DeclarerServiceUTI<IServiceGroupeUtilisateurs>({{u"ANumeroCree", groupes},
                                                  {u"ATableauGroupeUtilisateurs.Elements", groupes},
                                                  {u"ATableauGroupesDupliques.Elements", groupes},
                                                  {u"ANumeroGroupeUtilisateurs", groupes},
                                                  {u"ATableauGroupesUtilisateurs.Elements", groupes}});
}

}  // namespace ql
