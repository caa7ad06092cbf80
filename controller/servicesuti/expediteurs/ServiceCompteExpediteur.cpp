/*
 * Renames, deletes and rewrites sender accounts in the user base's account table. The steps run
 * inside Operation, which checks the declared right first; the forms are empty, so no operation
 * here opens a transaction or signals a synchronisation need. The two classes share no state, and
 * each gets the table from the base when it needs it.
 */
#include "controller/servicesuti/expediteurs/ServiceCompteExpediteur.h"

#include "controller/baseutilisateurs/BaseXiUTI.h"
#include "controller/servicesuti/expediteurs/ParametresArticlesUTI.h"
#include "framework/invocation/sessions/I_DroitsAdministration.h"

namespace ql {

// ---- TServiceCompteExpediteur

TXiCompteExpediteur& TServiceCompteExpediteur::Comptes() const {
  return *GetBaseUTI()->GetTable<TXiCompteExpediteur>();
}

void TServiceCompteExpediteur::DeclarerProxies() {
  DeclarerServiceUTI<IServiceCompteExpediteur>({{u"ANumeroCompteExpediteur", &Comptes()}});
}

void TServiceCompteExpediteur::ModifierNom(uint32_t ANumeroCompteExpediteur, const String& ANomExpediteur) {
  Operation<&IServiceCompteExpediteur::ModifierNom>({}, [&] {
    VerifierArticleModifiable(Comptes(), ANumeroCompteExpediteur);
    // The whole record is read and written back, so the address, recovery key, sharing flag and
    // Ident keep their stored values.
    TypeCompteExpediteur compte = Comptes().GetArticle(ANumeroCompteExpediteur);
    compte.Nom = TypeLoginOffusque(ANomExpediteur);
    Comptes().ModifierArticle(ANumeroCompteExpediteur, compte);
  });
}

// A caller that removes both an information record and its account must delete the record first,
// or this refuses.
void TServiceCompteExpediteur::Supprimer(uint32_t ANumeroCompteExpediteur) {
  Operation<&IServiceCompteExpediteur::Supprimer>({}, [&] {
    VerifierArticleSupprimable(Comptes(), ANumeroCompteExpediteur);
    Comptes().SupprimerArticle(ANumeroCompteExpediteur);
  });
}

// ---- TServiceCompteExpediteurAsync

TXiCompteExpediteur& TServiceCompteExpediteurAsync::Comptes() const {
  return *GetBaseUTI()->GetTable<TXiCompteExpediteur>();
}

void TServiceCompteExpediteurAsync::DeclarerProxies() {
  DeclarerServiceUTI(DescriptionAvecArticlesUTI<IServiceCompteExpediteurAsync>({{u"ACompteExpediteur", &Comptes()}}),
                     {{u"ANumeroCompteExpediteur", &Comptes()}});
}

void TServiceCompteExpediteurAsync::ModifierAsync(uint32_t ANumeroCompteExpediteur,
                                                  const TypeCompteExpediteur& ACompteExpediteur) {
  Operation<&IServiceCompteExpediteurAsync::ModifierAsync>({}, [&] {
    // Read first: a missing number fails before anything is written.
    const uint32_t ident = Comptes().GetArticle(ANumeroCompteExpediteur).Ident;
    // The argument is const, so the Ident is replaced in a copy; the other fields, Nom included,
    // come from the caller.
    TypeCompteExpediteur compte = ACompteExpediteur;
    compte.Ident = ident;
    Comptes().ModifierArticle(ANumeroCompteExpediteur, compte);
  });
}

}  // namespace ql
