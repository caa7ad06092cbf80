/*
 * Creates, renames and deletes families and their sub-families, and changes the kinds a family
 * accepts. In both services creation goes through one private routine that settles the GUID,
 * writes the record and signals the change, so Creer and Recreer differ mainly in the GUID they
 * pass. Deletion works from the leaves up: relations, then sub-families, then the family, each
 * through the service that owns it. The bulk methods repeat the single operation under the
 * caller's option.
 */
#include "controller/servicesuti/references/ServicesFamilleSousFamilleBU.h"

#include <vector>

#include "controller/baseutilisateurs/AccesServicesBaseUTI.h"
#include "controller/baseutilisateurs/BaseXiUTI.h"
#include "controller/baseutilisateurs/RelationFamilleBU.h"
#include "controller/baseutilisateurs/TablesReferenceBU.h"
#include "controller/baseutilisateurs/TablesUtilisateursBU.h"
#include "data/resultats/NetResultat.h"
#include "framework/invocation/sessions/I_DroitsAdministration.h"
#include "framework/serialisation/resultats/ExceptionSerialisable.h"

namespace ql {

namespace {

// The families table has no lookup by GUID; it holds few families.
bool ServicesFamilleSousFamilleBUFamilleAvecGUID(const TXiFamilleBU& AFamilles, const TGUID& AGUID) {
  // Reads the families one by one and stops at the first match, so the cost grows with the table;
  // it is paid only when a GUID has to be drawn.
  for (const uint32_t numero : AFamilles.GetNumerosArticles())
    if (AFamilles.Contenu(numero)->GUID == AGUID) return true;
  return false;
}

// AGUID when it is given; otherwise a new GUID that APris says no article
// of the table holds.
template <class F>
TGUID ServicesFamilleSousFamilleBUGUID(const TGUID& AGUID, F&& APris) {
  // A given GUID is returned without asking APris, since re-creation must keep it. Only drawn ones
  // are tested.
  if (!AGUID.EstNul()) return AGUID;
  // A null GUID means "not given" here, so one drawn by chance is rejected like one already taken.
  TGUID guid = CreerGUID();
  while (guid.EstNul() || APris(guid)) guid = CreerGUID();
  return guid;
}

// Raises the refusal of a change of kinds.
void ServicesFamilleSousFamilleBULeverModificationImpossible() {
  // The refusal is built as a result and raised as its exception. ModifierGenres relies on this
  // call not returning: it has no return of its own after it.
  const IPtr<IResultat> resultat = Creer<TResultatBaseModificationElementImpossible>();
  resultat->CreerException()->Lever();
}

}  // namespace

// ---- Families

TXiFamilleBU& TServiceFamilleBU::Familles() const { return *GetBaseUTI()->GetTable<TXiFamilleBU>(); }

// Opens no Operation itself: Creer and Recreer call it from inside theirs. They declare no need
// there, so the signal is given here for both.
uint32_t TServiceFamilleBU::CreerFamille(const String& ANom, const TGUID& AGUID, TypeGenresFamillesBU AGenres) {
  // An empty set is refused before the table is touched, so no family starts without a kind.
  if (AGenres.EstVide())
    throw EExceptionSerialisableAvecTitre(ChargerChaineRessource(ServicesFamilleSousFamilleBU_RS_GenresObligatoires),
                                          ChargerChaineRessource(ServicesFamilleSousFamilleBU_RS_CreationImpossible));
  TXiFamilleBU& familles = Familles();
  TypeFamilleBU famille = familles.NouveauContenu();
  famille.Nom = ANom;
  famille.GenresFamilles = AGenres;
  famille.GUID = ServicesFamilleSousFamilleBUGUID(
      AGUID, [&](const TGUID& AGUIDTire) { return ServicesFamilleSousFamilleBUFamilleAvecGUID(familles, AGUIDTire); });
  const uint32_t numero = familles.CreerArticle(famille);
  // Comes after CreerArticle, so a creation that throws signals nothing.
  SignalerBesoinSynchro(GOSBP_Famille);
  return numero;
}

void TServiceFamilleBU::Creer(const String& ANom, TypeGenresFamillesBU AGenres, uint32_t& ANumeroCree) {
  // The null GUID asks CreerFamille to draw a new one.
  Operation<&IServiceFamilleBU::Creer>({},
            [&] { ANumeroCree = CreerFamille(ANom, TGUID{}, AGenres); });
}

void TServiceFamilleBU::Recreer(const TypeNomEtGUID& AInfosFamille, std::span<const TypeNomEtGUID> AInfosSousFamille,
                                TypeGenresFamillesBU AGenres, uint32_t& ANumeroCree) {
  // The family and its sub-families are separate writes, and the transaction keeps a failure on a
  // later one from leaving a partial family behind.
  Operation<&IServiceFamilleBU::Recreer>({.Transaction = true}, [&] {
    const uint32_t numero = CreerFamille(AInfosFamille.Nom, AInfosFamille.GUID, AGenres);
    if (!AInfosSousFamille.empty()) {
      const IPtr<IServiceSousFamilleBU> sousFamilles = GetServiceBaseUTI<IServiceSousFamilleBU>(*GetBaseUTI());
      for (const TypeNomEtGUID& infos : AInfosSousFamille) {
        // Receives the sub-family's number, which is not passed on: the caller gets only the
        // family's.
        uint32_t sousFamille = 0;
        // The link is the number just created: if the family gets 8, each sub-family is created
        // with family 8. The family must therefore be written first.
        sousFamilles->Recreer(infos.Nom, infos.GUID, numero, sousFamille);
      }
    }
    // Assigned last, so the caller's variable is set only once every sub-family has been created.
    ANumeroCree = numero;
  });
}

void TServiceFamilleBU::ModifierNom(uint32_t ANumeroFamille, const String& ANom) {
  Operation<&IServiceFamilleBU::ModifierNom>({.Besoins = {GOSBP_Famille}}, [&] {
    VerifierArticleModifiable(Familles(), ANumeroFamille);
    // The whole record is read and only the name replaced, so that writing it back keeps the kinds
    // and the GUID.
    TypeFamilleBU famille = Familles().GetArticle(ANumeroFamille);
    famille.Nom = ANom;
    Familles().ModifierArticle(ANumeroFamille, famille);
  });
}

// Handles one family for ModifierGenresTableau, inside its Operation. Refusals leave as
// exceptions, before anything is written.
void TServiceFamilleBU::ModifierGenres(uint32_t ANumeroFamille, TypeGenresFamillesBU AGenres) {
  VerifierArticleModifiable(Familles(), ANumeroFamille);
  TypeFamilleBU famille = Familles().GetArticle(ANumeroFamille);
  // A working copy: famille.GenresFamilles keeps the stored set, which the comparison below needs.
  TypeGenresFamillesBU genres = famille.GenresFamilles;
  const TXiRelationFamilleBU& relations = *GetBaseUTI()->GetTable<TXiRelationFamilleBU>();
  // A family holding GFBU_Utilisateur and asked for GFBU_GroupeUtilisateurs loses the first and
  // gains the second, giving a set of one. If a user is still placed in it, the first pass refuses
  // and the stored set stays as it was.
  for (const TypeGenreFamilleBU genre : {GFBU_Utilisateur, GFBU_GroupeUtilisateurs}) {
    if (AGenres.Contient(genre)) {
      genres.Inclure(genre);
    } else if (genres.Contient(genre)) {
      // The relations are scanned only for a kind that is held and no longer asked for; adding a
      // kind cannot strand a relation.
      for (const uint32_t relation : relations.GetRelationsDeFamille(ANumeroFamille))
        if (relations.Contenu(relation)->GenreElement == genre) ServicesFamilleSousFamilleBULeverModificationImpossible();
      genres.Exclure(genre);
    }
  }
  // Returning here skips both the write and the signal. It also means that the refusal below is
  // reached only when this call has removed the last kind.
  if (genres == famille.GenresFamilles) return;
  // Asking for an empty set on a family that holds only GFBU_Utilisateur ends here, even when no
  // user is placed in it.
  if (genres.EstVide()) ServicesFamilleSousFamilleBULeverModificationImpossible();
  famille.GenresFamilles = genres;
  Familles().ModifierArticle(ANumeroFamille, famille);
  SignalerBesoinSynchro(GOSBP_Famille);
}

IPtr<IResultat> TServiceFamilleBU::ModifierGenresTableau(std::span<const uint32_t> ATableauFamilles,
                                                         TypeGenresFamillesBU AGenres,
                                                         TypeOptionOperationTableau AOption) {
  // No need is declared for the whole call, because ModifierGenres signals only for the families
  // it really writes.
  return Operation<&IServiceFamilleBU::ModifierGenresTableau>({.Transaction = AOption == OOT_AnnulerSiErreur},
                   [&] {
                     return ExecuterOperationTableau(ATableauFamilles, AOption,
                                                     TypeGenreResultatTableauPartiel::Modification, &Familles(),
                                                     [&](uint32_t ANumero) { ModifierGenres(ANumero, AGenres); });
                   });
}

void TServiceFamilleBU::Supprimer(uint32_t ANumeroFamille) {
  Operation<&IServiceFamilleBU::Supprimer>({.Transaction = true, .Besoins = {GOSBP_Famille}}, [&] {
    // Comes first, so that a family that cannot be deleted is refused before its relations and
    // sub-families are touched.
    VerifierArticleSupprimable(Familles(), ANumeroFamille);
    TBaseXiUTI& base = *GetBaseUTI();
    // What fails to go is left to the family's deletion below, which the
    // table refuses while a relation or sub-family still refers to it.
    const std::vector<uint32_t> relations = base.GetTable<TXiRelationFamilleBU>()->GetRelationsDeFamille(ANumeroFamille);
    // Relations go before sub-families, because a sub-family still referred to by a relation
    // cannot be deleted.
    if (!relations.empty())
      static_cast<void>(GetServiceRelationFamilleBU(base)->SupprimerTableau(relations, OOT_ContinuerSiErreur));
    const std::vector<uint32_t> sousFamilles = base.GetTable<TXiSousFamilleBU>()->GetNumerosParFamille(ANumeroFamille);
    if (!sousFamilles.empty())
      static_cast<void>(
          GetServiceBaseUTI<IServiceSousFamilleBU>(base)->SupprimerTableau(sousFamilles, OOT_ContinuerSiErreur));
    // If the table refuses, the exception ends the transaction and brings back the relations and
    // sub-families already deleted above.
    Familles().SupprimerArticle(ANumeroFamille);
  });
}

IPtr<IResultat> TServiceFamilleBU::SupprimerTableau(std::span<const uint32_t> ATableauFamilles,
                                                    TypeOptionOperationTableau AOption) {
  // With families 2 and 5 and a failure on 5, OOT_ContinuerSiErreur leaves 2 deleted with its
  // contents, since each Supprimer has its own transaction; OOT_AnnulerSiErreur brings both back.
  return Operation<&IServiceFamilleBU::SupprimerTableau>({.Transaction = AOption == OOT_AnnulerSiErreur},
                   [&] {
                     return ExecuterOperationTableau(ATableauFamilles, AOption,
                                                     TypeGenreResultatTableauPartiel::Suppression, &Familles(),
                                                     [&](uint32_t ANumero) { Supprimer(ANumero); });
                   });
}

void TServiceFamilleBU::DeclarerProxies() {
  TXiFamilleBU* familles = &Familles();
  DeclarerServiceUTI<IServiceFamilleBU>(
      {{u"ANumeroCree", familles}, {u"ANumeroFamille", familles}, {u"ATableauFamilles.Elements", familles}});
}

// ---- Sub-families

TXiSousFamilleBU& TServiceSousFamilleBU::SousFamilles() const { return *GetBaseUTI()->GetTable<TXiSousFamilleBU>(); }

// Shared by Creer and Recreer, which call it inside their Operation; as for families, it gives the
// signal itself once the record is written.
uint32_t TServiceSousFamilleBU::CreerSousFamille(const String& ANom, const TGUID& AGUID, uint32_t ANumeroFamille) {
  TXiSousFamilleBU& sousFamilles = SousFamilles();
  TypeSousFamilleBU sousFamille = sousFamilles.NouveauContenu();
  // This table can be searched by GUID, so no scan is needed; the lookup gives 0 when no
  // sub-family holds the drawn GUID.
  sousFamille.GUID = ServicesFamilleSousFamilleBUGUID(
      AGUID, [&](const TGUID& AGUIDTire) { return sousFamilles.ChercherNumeroParGUID(AGUIDTire) != 0; });
  sousFamille.Nom = ANom;
  sousFamille.NumeroFamille = ANumeroFamille;
  const uint32_t numero = sousFamilles.CreerArticle(sousFamille);
  SignalerBesoinSynchro(GOSBP_SousFamille);
  return numero;
}

void TServiceSousFamilleBU::Creer(const String& ANom, uint32_t ANumeroFamille, uint32_t& ANumeroCree) {
  Operation<&IServiceSousFamilleBU::Creer>({},
            [&] { ANumeroCree = CreerSousFamille(ANom, TGUID{}, ANumeroFamille); });
}

void TServiceSousFamilleBU::Recreer(const String& ANom, const TGUID& AGUID, uint32_t ANumeroFamille,
                                    uint32_t& ANumeroCree) {
  // A single write, so no transaction is asked for here. Called from the family's Recreer, it runs
  // within that one.
  Operation<&IServiceSousFamilleBU::Recreer>({},
            [&] { ANumeroCree = CreerSousFamille(ANom, AGUID, ANumeroFamille); });
}

void TServiceSousFamilleBU::ModifierNom(uint32_t ANumeroSousFamille, const String& ANom) {
  Operation<&IServiceSousFamilleBU::ModifierNom>({.Besoins = {GOSBP_SousFamille}}, [&] {
    VerifierArticleModifiable(SousFamilles(), ANumeroSousFamille);
    TypeSousFamilleBU sousFamille = SousFamilles().GetArticle(ANumeroSousFamille);
    sousFamille.Nom = ANom;
    SousFamilles().ModifierArticle(ANumeroSousFamille, sousFamille);
  });
}

void TServiceSousFamilleBU::Supprimer(uint32_t ANumeroSousFamille) {
  Operation<&IServiceSousFamilleBU::Supprimer>({.Transaction = true, .Besoins = {GOSBP_SousFamille}},
            [&] {
              // Checked before the relations go, so a refusal costs nothing.
              VerifierArticleSupprimable(SousFamilles(), ANumeroSousFamille);
              TBaseXiUTI& base = *GetBaseUTI();
              // A relation that fails to go makes the table refuse the
              // sub-family's deletion below.
              const std::vector<uint32_t> relations =
                  base.GetTable<TXiRelationFamilleBU>()->GetRelationsDeSousFamille(ANumeroSousFamille);
              // An empty list skips the call to the relation service altogether.
              if (!relations.empty())
                static_cast<void>(GetServiceRelationFamilleBU(base)->SupprimerTableau(relations, OOT_ContinuerSiErreur));
              // A refusal here undoes the relations' deletion too, so the sub-family keeps its
              // placements.
              SousFamilles().SupprimerArticle(ANumeroSousFamille);
            });
}

IPtr<IResultat> TServiceSousFamilleBU::SupprimerTableau(std::span<const uint32_t> ATableauSousFamilles,
                                                        TypeOptionOperationTableau AOption) {
  // When a family's deletion calls this with OOT_ContinuerSiErreur, no transaction is asked for at
  // this level, but the work still lies within the family's own.
  return Operation<&IServiceSousFamilleBU::SupprimerTableau>({.Transaction = AOption == OOT_AnnulerSiErreur},
                   [&] {
                     return ExecuterOperationTableau(ATableauSousFamilles, AOption,
                                                     TypeGenreResultatTableauPartiel::Suppression, &SousFamilles(),
                                                     [&](uint32_t ANumero) { Supprimer(ANumero); });
                   });
}

void TServiceSousFamilleBU::DeclarerProxies() {
  TXiSousFamilleBU* sousFamilles = &SousFamilles();
  // ANumeroFamille is tied to the families table, since it names the parent; the other three are
  // numbers of sub-families.
  DeclarerServiceUTI<IServiceSousFamilleBU>({{u"ANumeroFamille", GetBaseUTI()->GetTable<TXiFamilleBU>()},
                                             {u"ANumeroCree", sousFamilles},
                                             {u"ANumeroSousFamille", sousFamilles},
                                             {u"ATableauSousFamilles.Elements", sousFamilles}});
}

}  // namespace ql
