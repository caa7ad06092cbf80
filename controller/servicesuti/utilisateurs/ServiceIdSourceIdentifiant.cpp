/*
 * Creates, sets, clears and deletes identifier records, each public call handing its right and its
 * work to Operation. Modifier is the guarded path: it looks up the record of the user and source,
 * then ends in Supprimer, in Creer, in a refusal or with nothing changed. These nested calls go
 * through Operation again, so their own right is asked as well.
 */
#include "controller/servicesuti/utilisateurs/ServiceIdSourceIdentifiant.h"

#include "controller/baseutilisateurs/BaseXiUTI.h"
#include "controller/baseutilisateurs/TablesUtilisateursBU.h"
#include "controller/baseutilisateurs/securite/SourcesIdentifiantBU.h"
#include "controller/servicesuti/utilisateurs/IdentifiantsSourcesUTI.h"
#include "data/resultats/OperationTableau.h"
#include "framework/base/Exception.h"
#include "framework/base/Format.h"
#include "framework/invocation/sessions/I_DroitsAdministration.h"

namespace ql {

TXiIdSourceIdentifiant& TServiceIdSourceIdentifiant::Sources() const {
  return *GetBaseUTI()->GetTable<TXiIdSourceIdentifiant>();
}

TXiUtilisateur& TServiceIdSourceIdentifiant::Utilisateurs() const { return *GetBaseUTI()->GetTable<TXiUtilisateur>(); }

// The && matters: droit is questioned only once the lookup has filled it.
bool TServiceIdSourceIdentifiant::PeutModifierIdentification(uint32_t ANumeroUtilisateur) const {
  IPtr<IDroitGestionSecuriteUTI> droit;
  return GetBaseUTI()->TryGetDroitGestionSecuriteUTI(droit) && droit->PeutModifierIdentification(ANumeroUtilisateur);
}

bool TServiceIdSourceIdentifiant::PeutReinitialiserSecurite() const {
  IPtr<IDroitGestionSecuriteUTI> droit;
  return GetBaseUTI()->TryGetDroitGestionSecuriteUTI(droit) && droit->PeutReinitialiserSecurite();
}

void TServiceIdSourceIdentifiant::DeclarerProxies() {
  // The parameter names are plain text, so the compiler does not notice one that no longer matches
  // its method.
  DeclarerServiceUTI<IServiceIdSourceIdentifiant>({{u"ANumeroUtilisateur", &Utilisateurs()},
                                                   {u"ANumeroCree", &Sources()},
                                                   {u"ANumeroIdSourceIdentifiant", &Sources()},
                                                   {u"ANumerosUtilisateurs.Elements", &Utilisateurs()}});
}

void TServiceIdSourceIdentifiant::Creer(uint32_t ANumeroUtilisateur, TypeSrcIdentifiant ASourceIdentifiant,
                                        const TypeLoginOffusque& AIdentifiant, uint32_t& ANumeroCree) {
  Operation<&IServiceIdSourceIdentifiant::Creer>(PeutModifierIdentification(ANumeroUtilisateur), {}, [&] {
    TypeIdSourceIdentifiant article;
    Sources().PreparerNouvelArticle(&article);
    article.NumeroUtilisateur = ANumeroUtilisateur;
    article.SourceIdentifiant = ASourceIdentifiant;
    // The table's indexes compare the clear values: a block that does not
    // restore, or was never set, is refused or stored as the empty login
    // before it reaches them.
    article.Identifiant = AIdentifiant.EstDefinie() && !IdSourceIdentifiantClairVide(AIdentifiant)
                              ? AIdentifiant.Dupliquer()
                              : TypeLoginOffusque(StringView());
    // Assigned only once the record exists: when the creation raises, this line leaves the
    // caller's variable alone.
    ANumeroCree = Sources().CreerArticle(article);
  });
}

void TServiceIdSourceIdentifiant::Modifier(uint32_t ANumeroUtilisateur, TypeSrcIdentifiant ASourceIdentifiant,
                                           const TypeLoginOffusque& AIdentifiant) {
  Operation<&IServiceIdSourceIdentifiant::Modifier>(PeutModifierIdentification(ANumeroUtilisateur), {}, [&] {
    // Read before the lookup, so a damaged identifier raises here, before anything is deleted or
    // created.
    const bool vide = IdSourceIdentifiantClairVide(AIdentifiant);
    const uint32_t numero = Sources().ChercherNumero(ANumeroUtilisateur, ASourceIdentifiant);
    // With "jdupont" stored, "JDupont" is accepted without a write, "martin" raises, and an empty
    // value deletes the record.
    if (numero != 0) {
      const TypeIdSourceIdentifiant article = Sources().GetArticle(numero);
      if (vide) {
        // Supprimer takes the record number, not the user's, and asks for the right to reset
        // security, on top of the right already asked here.
        Supprimer(numero);
        return;
      }
      // A stored value never set is no value equal to this one.
      if (!article.Identifiant.EstDefinie() || !AIdentifiant.MemeValeurQue(article.Identifiant))
        throw Exception(ChargerChaineRessource(ServiceIdSourceIdentifiant_RS_ValeurDejaRenseignee));
      return;
    }
    // The user has no record at this source from here on, so clearing an identifier that was never
    // set raises instead of passing silently.
    if (vide) throw Exception(ChargerChaineRessource(ServiceIdSourceIdentifiant_RS_ValeurVide));
    // Since this user has no record at the source, a number found here belongs to another user.
    if (Sources().ChercherNumeroParIdentifiant(ASourceIdentifiant, IdSourceIdentifiantDepuisClair(AIdentifiant)) != 0)
      throw Exception(ChargerChaineRessource(ServiceIdSourceIdentifiant_RS_DejaAffecte));
    uint32_t cree = 0;
    Creer(ANumeroUtilisateur, ASourceIdentifiant, AIdentifiant, cree);
  });
}

void TServiceIdSourceIdentifiant::Supprimer(uint32_t ANumeroIdSourceIdentifiant) {
  Operation<&IServiceIdSourceIdentifiant::Supprimer>(PeutReinitialiserSecurite(), {}, [&] {
    // Checked before the deletion, so a refusal leaves the record in place.
    VerifierArticleSupprimable(Sources(), ANumeroIdSourceIdentifiant);
    Sources().SupprimerArticle(ANumeroIdSourceIdentifiant);
  });
}

IPtr<IResultat> TServiceIdSourceIdentifiant::SupprimerIDSourceIdentifiantDesUtilisateurs(
    std::span<const uint32_t> ANumerosUtilisateurs, TypeSrcIdentifiant ASourceIdentifiant,
    TypeOptionOperationTableau AOption) {
  // The right is asked once here for the whole array, then again by Supprimer for each user who
  // has a record.
  return Operation<&IServiceIdSourceIdentifiant::SupprimerIDSourceIdentifiantDesUtilisateurs>(
      PeutReinitialiserSecurite(), {}, [&] {
    // The loop goes on after a failure whatever the option; without one,
    // OOT_AnnulerSiErreur answers as OOT_ContinuerSiErreur does (nil).
    const TypeOptionOperationTableau option = AOption == OOT_AnnulerSiErreur ? OOT_ContinuerSiErreur : AOption;
    return ExecuterOperationTableau(ANumerosUtilisateurs, option, TypeGenreResultatTableauPartiel::Suppression,
                                    &Utilisateurs(), [&](uint32_t ANumeroUtilisateur) {
                                      // The array carries user numbers while Supprimer wants a
                                      // record number. For users 7, 8 and 9 where only 8 has a
                                      // record, Supprimer runs once.
                                      const uint32_t numero = Sources().ChercherNumero(ANumeroUtilisateur,
                                                                                       ASourceIdentifiant);
                                      if (numero != 0) Supprimer(numero);
                                    });
  });
}

}  // namespace ql
