/*
 * Keeps two tables attached to users: the identifiers each user has in outside sources, and the
 * connection sources already known for each user. Every lookup goes through a unique index, either
 * with the full key to get one number or with the user alone to list that user's articles. For
 * connection sources, a caller can search by system identifier or by labels, then create a source
 * or give an existing one a new system identifier.
 */
#include "controller/baseutilisateurs/securite/SourcesIdentifiantBU.h"

#include "framework/champs/InfosChamps.h"

namespace ql {

// Returns its argument so that the constructor can call it inside the argument list of
// CreerIndexAvecFiltre. The comparator is thus in place before FIndexSource is created, and the
// index orders and matches identifiers without regard to case or accents.
TXiIdSourceIdentifiant_Base* TXiIdSourceIdentifiant_Base::PreparerComparateurs(TXiIdSourceIdentifiant_Base* AXi) {
  TInfosChamps* champs = AXi->InfosChampsModifiables();
  champs->SetComparateurChamp(champs->GetInfoChamp(u"Identifiant"), ComparateurLoginsSansCasseNiAccents());
  return AXi;
}

TFiltreIndexXi TXiIdSourceIdentifiant_Base::FiltreIdentifiantRenseigne() {
  // An empty identifier (a directory may know a user under none) stays out
  // of the index: nobody is found by it, and several users may hold one.
  return {TProcModeIndex_{[](const void*, const void* AContenu) {
            // Definedness is tested before the value is read. Under one source, two users with
            // empty identifiers can coexist, whereas "Durand" and "durand" collide, since the
            // comparator treats them as equal.
            const TypeLoginOffusque& identifiant = static_cast<const TypeIdSourceIdentifiant*>(AContenu)->Identifiant;
            return identifiant.EstDefinie() && !identifiant.GetValeur().empty() ? modeUnique : modeNonIndexe;
          }},
          nullptr};
}

TXiIdSourceIdentifiant_Base::TXiIdSourceIdentifiant_Base(TXiUtilisateur* ATableUtilisateurs)
    : FTableUtilisateurs(ATableUtilisateurs),
      FIndexSource(CreerIndexAvecFiltre(PreparerComparateurs(this), FiltreIdentifiantRenseigne(),
                                        {u"SourceIdentifiant", u"Identifiant"})),
      FIndexUtilisateur(CreerIndex(true, {u"NumeroUtilisateur", u"SourceIdentifiant"})) {}

void TXiIdSourceIdentifiant_Base::DeclarerReferencements() {
  // The false refuses 0: an identifier must belong to an existing user.
  DeclarerReferencementSimple(u"NumeroUtilisateur", FTableUtilisateurs, false);
}

uint32_t TXiIdSourceIdentifiant_Base::ChercherNumeroParIdentifiant(TypeSrcIdentifiant ASource,
                                                                   const TypeLoginOffusque& AIdentifiant) const {
  TypeIdSourceIdentifiant cle;
  cle.SourceIdentifiant = ASource;
  cle.Identifiant = AIdentifiant;
  // Source and identifier are compared together, so the same login under two sources designates
  // two separate articles, possibly of different users.
  return FIndexSource.ChercherNumero(cle, 0);
}

uint32_t TXiIdSourceIdentifiant_Base::GetNumeroUtilisateur(TypeSrcIdentifiant ASource,
                                                           const TypeLoginOffusque& AIdentifiant) const {
  // An identifier that is not found gives number 0, for which Contenu has no article, so the user
  // number returned is 0 as well.
  const TypeIdSourceIdentifiant* article = Contenu(ChercherNumeroParIdentifiant(ASource, AIdentifiant));
  return article != nullptr ? article->NumeroUtilisateur : 0;
}

uint32_t TXiIdSourceIdentifiant_Base::ChercherNumero(uint32_t ANumeroUtilisateur, TypeSrcIdentifiant ASource) const {
  TypeIdSourceIdentifiant cle;
  cle.NumeroUtilisateur = ANumeroUtilisateur;
  cle.SourceIdentifiant = ASource;
  // The index is unique on this pair: a user has at most one identifier per source.
  return FIndexUtilisateur.ChercherNumero(cle, 0);
}

std::vector<uint32_t> TXiIdSourceIdentifiant_Base::GetNumerosParUtilisateur(uint32_t ANumeroUtilisateur) const {
  TypeIdSourceIdentifiant cle;
  cle.NumeroUtilisateur = ANumeroUtilisateur;
  // Compares the user only; the default SourceIdentifiant left in the key is ignored, and the
  // numbers come out ordered by source.
  return FIndexUtilisateur.ChercherNumeros(cle, 1);
}

TypeLoginOffusque TXiIdSourceIdentifiant_Base::GetIdentifiant(uint32_t ANumeroUtilisateur,
                                                              TypeSrcIdentifiant ASource) const {
  const TypeIdSourceIdentifiant* article = Contenu(ChercherNumero(ANumeroUtilisateur, ASource));
  // A user without an article for this source gets a login built from an empty view.
  // ChercherNumero is the way to tell a missing article from one whose identifier is empty.
  return article != nullptr ? article->Identifiant : TypeLoginOffusque(StringView());
}

TXiSourceConnexionConnue_Base::TXiSourceConnexionConnue_Base(TXiUtilisateur* ATableUtilisateurs)
    : FTableUtilisateurs(ATableUtilisateurs),
      FIndexSysteme(CreerIndex(true, {u"NumeroUtilisateur", u"Genre", u"IdentifiantSysteme"})),
      FIndexLibelles(CreerIndex(true, {u"NumeroUtilisateur", u"Genre", u"LibelleSysteme", u"LibelleSaisi"})) {}

void TXiSourceConnexionConnue_Base::DeclarerReferencements() {
  DeclarerReferencementSimple(u"NumeroUtilisateur", FTableUtilisateurs, false);
}

uint32_t TXiSourceConnexionConnue_Base::ChercherNumero(uint32_t ANumeroUtilisateur, TypeGenreSourceConnexion AGenre,
                                                       const TypeChaineChiffree& AIdentifiantSysteme) const {
  TypeSourceConnexionConnue cle;
  cle.NumeroUtilisateur = ANumeroUtilisateur;
  cle.Genre = AGenre;
  cle.IdentifiantSysteme = AIdentifiantSysteme;
  // All three fields must match, so one system identifier can be known separately for several
  // users or under several kinds.
  return FIndexSysteme.ChercherNumero(cle, 0);
}

uint32_t TXiSourceConnexionConnue_Base::ChercherNumeroParLibelles(uint32_t ANumeroUtilisateur,
                                                                  TypeGenreSourceConnexion AGenre,
                                                                  const TypeChaineChiffree& ALibelleSysteme,
                                                                  const TypeChaineChiffree& ALibelleSaisi) const {
  TypeSourceConnexionConnue cle;
  cle.NumeroUtilisateur = ANumeroUtilisateur;
  cle.Genre = AGenre;
  cle.LibelleSysteme = ALibelleSysteme;
  cle.LibelleSaisi = ALibelleSaisi;
  // The system identifier is not part of this index, so a source is found by its labels even when
  // its identifier has changed. The number found can then be given to ChangerIdentifiantSysteme.
  return FIndexLibelles.ChercherNumero(cle, 0);
}

uint32_t TXiSourceConnexionConnue_Base::CreerSource(uint32_t ANumeroUtilisateur, TypeGenreSourceConnexion AGenre,
                                                    const TypeChaineChiffree& AIdentifiantSysteme,
                                                    const TypeChaineChiffree& ALibelleSysteme,
                                                    const TypeChaineChiffree& ALibelleSaisi, TDateTime AMaintenant) {
  TypeSourceConnexionConnue source;
  // Comes before the assignments so that whatever it sets in the article cannot overwrite them.
  PreparerNouvelArticle(&source);
  source.NumeroUtilisateur = ANumeroUtilisateur;
  source.Genre = AGenre;
  source.IdentifiantSysteme = AIdentifiantSysteme;
  source.LibelleSysteme = ALibelleSysteme;
  source.LibelleSaisi = ALibelleSaisi;
  // First and last connection start at the same instant, that of the creation.
  source.DatePremiereConnexion = AMaintenant;
  source.DateDerniereConnexion = AMaintenant;
  // The article has to be new to both unique indexes: same user, kind and system identifier, or
  // same user, kind and both labels, is already a duplicate. Searching with both lookups
  // beforehand covers the two cases.
  return CreerArticle(source);
}

void TXiSourceConnexionConnue_Base::ChangerIdentifiantSysteme(uint32_t ANumero,
                                                              const TypeChaineChiffree& AIdentifiantSysteme,
                                                              TDateTime AMaintenant) {
  // Works on a copy and writes it back through ModifierArticle, because IdentifiantSysteme is part
  // of the FIndexSysteme key and the index has to follow the change. User, kind and labels stay as
  // they were.
  TypeSourceConnexionConnue source = GetArticle(ANumero);
  source.IdentifiantSysteme = AIdentifiantSysteme;
  // The first connection date restarts too, so the source counts as newly seen under its new
  // identifier and the earlier date is lost.
  source.DatePremiereConnexion = AMaintenant;
  source.DateDerniereConnexion = AMaintenant;
  ModifierArticle(ANumero, source);
}

std::vector<uint32_t> TXiSourceConnexionConnue_Base::GetNumerosParUtilisateur(uint32_t ANumeroUtilisateur) const {
  TypeSourceConnexionConnue cle;
  cle.NumeroUtilisateur = ANumeroUtilisateur;
  // Both indexes begin with the user, so either would list the same articles; this one orders them
  // by kind, then by labels.
  return FIndexLibelles.ChercherNumeros(cle, 1);
}

}  // namespace ql
