/*
 * Creates and deletes the records that place an element in a sub-family. Creer validates the kind,
 * derives the family from the sub-family and stores the relation; SupprimerTableau repeats
 * Supprimer for each number. DeclarerProxies prepares the description of Creer by hand, because
 * the table in which an element's number is read depends on another parameter.
 */
#include "controller/servicesuti/references/ServiceRelationFamilleBU.h"

#include "controller/baseutilisateurs/BaseXiUTI.h"
#include "controller/baseutilisateurs/RelationFamilleBU.h"
#include "controller/baseutilisateurs/TablesUtilisateursBU.h"
#include "controller/servicesuti/groupes/ServiceGroupeUtilisateurs.h"
#include "data/resultats/SerialisateursNumerosArticles.h"
#include "framework/base/Exception.h"
#include "framework/base/Format.h"
#include "framework/base/TypeInfo.h"
#include "framework/invocation/services/InfoServiceInvocableAuto.h"
#include "framework/invocation/sessions/I_DroitsAdministration.h"

namespace ql {

TXiRelationFamilleBU& TServiceRelationFamilleBU::Relations() const {
  return *GetBaseUTI()->GetTable<TXiRelationFamilleBU>();
}

void TServiceRelationFamilleBU::Creer(TypeGenreFamilleBU AGenreElement, uint32_t ANumeroElement,
                                      uint32_t ANumeroSousFamille, uint32_t& ANumeroCree) {
  Operation<&IServiceRelationFamilleBU::Creer>({.Besoins = {GOSBP_RelationFamille}}, [&] {
    // A kind from the caller may lie past the enumeration: it would name no
    // table, and the relation would be stored designating nothing.
    const TTypeInfo* genres = TypeInfo<TypeGenreFamilleBU>();
    // MaxValue itself is accepted and MaxValue + 1 is refused, with its number and the
    // enumeration's name in the message. The check comes before any table is used.
    if (static_cast<int64_t>(AGenreElement) > genres->MaxValue)
      throw Exception(Format(ServiceGroupeUtilisateurs_RS_ValeurHorsEnumeration_DS,
                             static_cast<int32_t>(AGenreElement), Latin1VersString(genres->Name)));
    TypeRelationFamilleBU relation = Relations().NouveauContenu();
    relation.GenreElement = AGenreElement;
    relation.NumeroElement = ANumeroElement;
    relation.NumeroSousFamille = ANumeroSousFamille;
    // The family is derived rather than asked of the caller, so the two numbers cannot disagree at
    // creation: if sub-family 12 belongs to family 3, the relation stores 12 and 3.
    relation.NumeroFamille = GetBaseUTI()->GetTable<TXiSousFamilleBU>()->GetNumeroFamille(ANumeroSousFamille);
    ANumeroCree = Relations().CreerArticle(relation);
  });
}

void TServiceRelationFamilleBU::Supprimer(uint32_t ANumeroRelationFamille) {
  // The need is declared on the single deletion, so SupprimerTableau, which goes through here for
  // each number, declares none of its own.
  Operation<&IServiceRelationFamilleBU::Supprimer>({.Besoins = {GOSBP_RelationFamille}}, [&] {
    VerifierArticleSupprimable(Relations(), ANumeroRelationFamille);
    Relations().SupprimerArticle(ANumeroRelationFamille);
  });
}

IPtr<IResultat> TServiceRelationFamilleBU::SupprimerTableau(std::span<const uint32_t> ATableauRelationsFamilles,
                                                            TypeOptionOperationTableau AOption) {
  // With relations 4 and 9 and a failure on 9, OOT_AnnulerSiErreur restores 4, while
  // OOT_ContinuerSiErreur leaves it deleted.
  return Operation<&IServiceRelationFamilleBU::SupprimerTableau>({.Transaction = AOption == OOT_AnnulerSiErreur},
                   [&] {
                     return ExecuterOperationTableau(ATableauRelationsFamilles, AOption,
                                                     TypeGenreResultatTableauPartiel::Suppression, &Relations(),
                                                     [&](uint32_t ANumero) { Supprimer(ANumero); });
                   });
}

void TServiceRelationFamilleBU::DeclarerProxies() {
  TBaseXiUTI& base = *GetBaseUTI();
  TXiRelationFamilleBU* relations = &Relations();
  // Built here rather than by DeclarerServiceUTI, because Creer must receive its special
  // serializer and its coupling before the description is declared.
  const IPtr<TInfoServiceInvocable> description = TInfoServiceInvocableAuto::Create<IServiceRelationFamilleBU>();
  // The element's number is read in the table of its kind, among those the
  // base associates with the kinds of families.
  TInfoMethodeServiceInvocable* creer = description->MethodeParNom(u"Creer");
  creer->DeclarerSerialisateurParametre(
      u"ANumeroElement",
      ql::Creer<TSerialisateurNumeroEtGenreArticle>(base.GetAssocGenres().GetTables(TypeInfo<TypeGenreFamilleBU>())));
  // A number alone is ambiguous, since number 5 may exist in the table of more than one kind.
  // Coupling it with AGenreElement lets the serializer pick the table.
  creer->CouplerParametres(u"ANumeroElement", u"AGenreElement");
  // ANumeroElement is absent from this list because no single table fits it; its serializer is set
  // above.
  DeclarerServiceUTI(description, {{u"ANumeroSousFamille", base.GetTable<TXiSousFamilleBU>()},
                                   {u"ANumeroCree", relations},
                                   {u"ANumeroRelationFamille", relations},
                                   {u"ATableauRelationsFamilles.Elements", relations}});
}

}  // namespace ql
