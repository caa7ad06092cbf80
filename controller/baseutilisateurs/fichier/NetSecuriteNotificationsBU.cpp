/*
 * Chooses the body that stores each security, sender and notification table, and adjusts some
 * values as records pass through. An instantiator gives the table's stored name and first data
 * version to InstancierCorpsUTI, which lets the database create the body or returns nil when the
 * data is older. The bodies then convert records both ways; references whose kind has no table
 * bypass the conversion, and a security policy is corrected after it is read.
 */
#include "controller/baseutilisateurs/fichier/NetSecuriteNotificationsBU.h"

#include "controller/baseutilisateurs/NetBaseUTI.h"
#include "controller/baseutilisateurs/fichier/InstanciationCorpsUTI.h"
#include "data/tables/XiCS.h"
#include "framework/application/Type_Version.h"

namespace ql {

// ---- Bodies

bool TNetXiBaseUtilisateursGenreLibre::GenreSansTable(const TReferencement* AReferencement, const void* AArticle) {
  // The order of the tests matters: a null or simple reference stops before GetTableDest is asked,
  // and so takes the normal path with its usual errors. The answer depends on the record, since
  // its kind selects the table.
  return AReferencement != nullptr && dynamic_cast<const TReferencementParGenre*>(AReferencement) != nullptr &&
         AReferencement->GetTableDest(AArticle) == nullptr;
}

void TNetXiBaseUtilisateursGenreLibre::LireReference(const TReferencement* AReferencement, const void* AArticle,
                                                     uint32_t AIdent, uint32_t& ANumero,
                                                     IPtr<IResultat>& AErreur) const {
  // When the conversion is skipped, ANumero and AErreur keep what the caller put in them, so an
  // unknown kind does not make the record fail to load.
  if (!GenreSansTable(AReferencement, AArticle))
    TNetXiBaseUtilisateurs::LireReference(AReferencement, AArticle, AIdent, ANumero, AErreur);
}

void TNetXiBaseUtilisateursGenreLibre::EcrireReference(const TReferencement* AReferencement, const void* AArticle,
                                                       uint32_t ANumero, uint32_t& AIdent,
                                                       IPtr<IResultat>& AErreur) const {
  // Uses the same test as LireReference, so a reference left alone on loading is also left alone
  // on saving.
  if (!GenreSansTable(AReferencement, AArticle))
    TNetXiBaseUtilisateurs::EcrireReference(AReferencement, AArticle, ANumero, AIdent, AErreur);
}

// Called for each policy record once its fields are converted. Only exactly 365 changes: 364 and
// 366 stay, and 372 is stable when read again. As the rule ignores the file's version, a policy
// saved with 365 days comes back with 372.
void TNetPolitiqueSecurite::ApresLecture(TypePolitiqueSecurite& APolitique) {
  // A year's maximum age became 372 days (a year and a week), in every file.
  if (APolitique.DureeMaximumMotDePasse == 365) APolitique.DureeMaximumMotDePasse = 372;
}

// ---- Instantiators

namespace {

// Whether the data version ANetBase reads is below AVersion.
bool DonneesAvantSecuriteNotificationsBU(TNetBaseUTI& ANetBase, std::initializer_list<uint32_t> AVersion) {
  // Strictly below, so data of version 8.0.6 does not count as before {8, 0, 6}.
  return TypeVersion::Comparer(ANetBase.GetVersionDonnees(), TypeVersion::Create(AVersion)) < 0;
}

}  // namespace

TNetXi* TInstanciateurIdSourceIdentifiant::Instancier(TNetBaseUTI& ANetBase, int32_t ATailleMoyenne,
                                                      bool ACacheServeurOptimise) {
  // The empty version list means the table exists in every data version. The stored name ties the
  // table to its block in the file, so changing it would cut the table off from existing files.
  return InstancierCorpsUTI<TNetIdSourceIdentifiant, TXiIdSourceIdentifiant>(
      ANetBase, {u"IdSourceIdentifiant", {}, ATailleMoyenne, ACacheServeurOptimise});
}

TNetXi* TInstanciateurSourceConnexionConnue::Instancier(TNetBaseUTI& ANetBase, int32_t ATailleMoyenne,
                                                        bool ACacheServeurOptimise) {
  return InstancierCorpsUTI<TNetSourceConnexionConnue, TXiSourceConnexionConnue>(
      ANetBase, {u"SOURCECONNEXIONCONNUE", {}, ATailleMoyenne, ACacheServeurOptimise});
}

TNetXi* TInstanciateurPolitiqueSecurite::Instancier(TNetBaseUTI& ANetBase, int32_t ATailleMoyenne,
                                                    bool ACacheServeurOptimise) {
  // Data below version 10.0 has no such table: the result is then nil and the table works without
  // a stored body.
  return InstancierCorpsUTI<TNetPolitiqueSecurite, TXiPolitiqueSecurite>(
      ANetBase, {u"POLITIQUESECURITE", {10, 0}, ATailleMoyenne, ACacheServeurOptimise});
}

TNetXi* TInstanciateurCompteExpediteur::Instancier(TNetBaseUTI& ANetBase, int32_t ATailleMoyenne,
                                                   bool ACacheServeurOptimise) {
  return InstancierCorpsUTI<TNetCompteExpediteur, TXiCompteExpediteur>(
      ANetBase, {u"CompteExpediteur", {}, ATailleMoyenne, ACacheServeurOptimise});
}

TNetXi* TInstanciateurInformationsExpediteur::Instancier(TNetBaseUTI& ANetBase, int32_t ATailleMoyenne,
                                                         bool ACacheServeurOptimise) {
  // This body derives from TNetXiBaseUtilisateursGenreLibre, because the user number of a sender
  // information is a reference by kind.
  return InstancierCorpsUTI<TNetInformationsExpediteur, TXiInformationsExpediteur>(
      ANetBase, {u"InformationsExpediteur", {}, ATailleMoyenne, ACacheServeurOptimise});
}

TNetXi* TInstanciateurNotificationApplicative::Instancier(TNetBaseUTI& ANetBase, int32_t ATailleMoyenne,
                                                          bool ACacheServeurOptimise) {
  // Shared by both branches, so the name and first version cannot differ between the two body
  // classes.
  const TDeclarationCorpsUTI declaration{u"NOTIFICATIONAPPLICATIVE", {8, 0, 0, 0}, ATailleMoyenne,
                                         ACacheServeurOptimise};
  // Data of version 8.0.5 takes the older class and 8.0.6 the current one. Version 7.0 also enters
  // this branch but gets nil, being below the declared {8, 0, 0, 0}.
  if (DonneesAvantSecuriteNotificationsBU(ANetBase, {8, 0, 6}))
    return InstancierCorpsUTI<TNetNotificationApplicativeUTIAvant_8_0_6, TXiNotificationApplicative>(ANetBase,
                                                                                                      declaration);
  return InstancierCorpsUTI<TNetNotificationApplicativeUTI, TXiNotificationApplicative>(ANetBase, declaration);
}

TNetXi* TInstanciateurCibleNotificationApplicative::Instancier(TNetBaseUTI& ANetBase, int32_t ATailleMoyenne,
                                                              bool ACacheServeurOptimise) {
  // Targets and contexts hold the Ident of a notification, so their first version matches that of
  // the notification table; the three are present or absent together.
  return InstancierCorpsUTI<TNetCibleNotificationApplicative, TXiCibleNotificationApplicative>(
      ANetBase, {u"CIBLENOTIFICATIONAPPLICATIVE", {8, 0, 0, 0}, ATailleMoyenne, ACacheServeurOptimise});
}

TNetXi* TInstanciateurContexteNotificationApplicative::Instancier(TNetBaseUTI& ANetBase, int32_t ATailleMoyenne,
                                                                 bool ACacheServeurOptimise) {
  // Kept at the same first version as the notifications it refers to; raising one alone would
  // leave contexts or notifications without their counterpart.
  return InstancierCorpsUTI<TNetContexteNotificationApplicative, TXiContexteNotificationApplicative>(
      ANetBase, {u"CONTEXTENOTIFICATIONAPPLICATIVE", {8, 0, 0, 0}, ATailleMoyenne, ACacheServeurOptimise});
}

}  // namespace ql
