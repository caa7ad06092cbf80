/*
 * Stores, reads back and deletes one opaque byte stream per user key as files under a base's own
 * folder. The free functions derive that folder from the base's path, and NomFichierFlux adds the
 * key, so reading, saving and erasing all reach the same file. The object holds no state: what
 * links the calls is the pair of files on disk. A read joins the older file to the current one
 * without changing either, and the next save folds them into one by dropping the older file.
 */
#include "data/sessions/GestionnaireFluxPersonnalisationsUtilisateur.h"

#include "framework/base/Encodage.h"
#include "framework/base/Exception.h"
#include "framework/base/ExceptionSysteme.h"
#include "framework/base/Flux.h"
#include "framework/base/Format.h"
#include "framework/serialisation/BinaryFormatter.h"
#include "framework/systeme/QLPath.h"
#include "framework/texte/Chaine.h"
#include "platform/fichiers/OperationsDossiers.h"

namespace ql {

namespace {

// The whole content of AFichier into AFlux, refused past the size cap
// before anything is read.
void ChargerFichierFluxPersonnalisation(const String& AFichier, TMemoryStream& AFlux) {
  TFileStream fichier(AFichier, fmOpenRead | fmShareDenyWrite);
  const int64_t taille = fichier.GetSize();
  // The bound itself is accepted: 16777216 bytes load, 16777217 raise. Checking here keeps an
  // oversized file from driving the allocation below.
  if (taille > kTailleMaxFluxPersonnalisation)
    throw Exception(Format(GestionnaireFluxPersonnalisationsUtilisateur_RS_FluxTropVolumineux_SDD, AFichier, taille,
                           kTailleMaxFluxPersonnalisation));
  AFlux.SetSize(taille);
  AFlux.SetPosition(0);
  if (taille > 0) AFlux.CopyFrom(fichier, taille);
}

bool FichierFluxPersonnalisationExiste(const String& AFichier) {
  return platform::IdentiteFichier(StringVersUtf8(AFichier)).has_value();
}

}  // namespace

String NomSansExtensionBase(StringView ANomBase) {
  return String(Rogner(TPath::NomDe(TPath::ChangerExtension(ANomBase, u""))));
}

String DossierBaseFluxPersonnalisations(StringView ANomBase) {
  // The parts are joined with a plain +, so the separator between them has to come from DossierDe.
  return TPath::DossierDe(ANomBase) + NomSansExtensionBase(ANomBase);
}

String DossierUtilisateursBase(StringView ANomBase) {
  return TPath::Combine({DossierBaseFluxPersonnalisations(ANomBase), kDossierUtilisateursNetBase});
}

String JokerFichiersUtilisateursBase(StringView ANomBase) {
  return TPath::Combine({DossierUtilisateursBase(ANomBase), u"*.*"});
}

String TGestionnaireFluxPersonnalisationsUtilisateur::NomFichierFlux(StringView ANomBase, uint8_t AGenreUtilisateur,
                                                                     uint32_t AIdentUtilisateur,
                                                                     TypeProduitQuorlane AGenreClient,
                                                                     StringView AExtension) {
  // Zero-padded fixed widths cover the full range of the kind and the identity, so two keys cannot
  // run together: kind 12, identity 300, product 1 gives 0C_0000012C_01.
  return TPath::Combine(
      {DossierUtilisateursBase(ANomBase), Format(u"%.2x_%.8x_%.2x.%s", AGenreUtilisateur, AIdentUtilisateur,
                                                 static_cast<uint8_t>(AGenreClient), AExtension)});
}

std::vector<uint8_t> TGestionnaireFluxPersonnalisationsUtilisateur::RecupererFlux(
    StringView ANomBase, uint8_t AGenreUtilisateur, uint32_t AIdentUtilisateur,
    TypeProduitQuorlane AGenreClient) const {
  const String courant =
      NomFichierFlux(ANomBase, AGenreUtilisateur, AIdentUtilisateur, AGenreClient, kExtensionFluxPersonnalisation);
  if (!FichierFluxPersonnalisationExiste(courant)) return {};
  TMemoryStream flux;
  ChargerFichierFluxPersonnalisation(courant, flux);
  const String ancien = NomFichierFlux(ANomBase, AGenreUtilisateur, AIdentUtilisateur, AGenreClient,
                                       kExtensionFluxPersonnalisationAncien);
  if (FichierFluxPersonnalisationExiste(ancien)) {
    TMemoryStream contenuAncien;
    ChargerFichierFluxPersonnalisation(ancien, contenuAncien);
    // The merged part has to follow the current content, so the write position is put at the end
    // before the formatter writes to this same stream.
    flux.Seek(0, soEnd);
    IPtr<IBinaryFormatter> formateur = Creer<TBinaryFormatter>(TEncoding::UTF8(), &flux, false);
    // With 100 current bytes and 20 older ones the result is 100 + 4 (marker) + 4 (length) + 20 =
    // 128 bytes. The size cap applies to each file, not to this sum.
    formateur->EcrireCardinal(kMarqueurFusionFluxPersonnalisation);
    formateur->EcrireFlux(contenuAncien);
  }
  return flux.ExtraireBytes();
}

void TGestionnaireFluxPersonnalisationsUtilisateur::SauverFlux(const std::vector<uint8_t>& AFlux, StringView ANomBase,
                                                               uint8_t AGenreUtilisateur, uint32_t AIdentUtilisateur,
                                                               TypeProduitQuorlane AGenreClient) const {
  const String courant =
      NomFichierFlux(ANomBase, AGenreUtilisateur, AIdentUtilisateur, AGenreClient, kExtensionFluxPersonnalisation);
  const std::string dossier = StringVersUtf8(TPath::DossierDe(courant));
  AppelerPlateforme([&] { platform::CreerDossierEtParents(dossier); });
  {
    // The new content is in place before the older file is touched; in the reverse order, a failed
    // write would lose the older content too. An exception while writing skips Valider.
    TFluxRemplacementFichier fichier(courant);
    // An empty stream still produces a file: RecupererFlux then returns nothing, yet EffacerFlux
    // counts it as existing.
    if (!AFlux.empty()) fichier.WriteBuffer(AFlux.data(), static_cast<int64_t>(AFlux.size()));
    fichier.Valider();
  }
  const std::string ancien = StringVersUtf8(NomFichierFlux(ANomBase, AGenreUtilisateur, AIdentUtilisateur, AGenreClient,
                                                           kExtensionFluxPersonnalisationAncien));
  if (!platform::IdentiteFichier(ancien).has_value()) return;
  try {
    platform::SupprimerFichier(ancien);
  } catch (const platform::ErreurPlateforme&) {
    // The saved stream is whole; a leftover older file is merged again by
    // the next read until a later save removes it.
  }
}

void TGestionnaireFluxPersonnalisationsUtilisateur::EffacerFlux(StringView ANomBase, uint8_t AGenreUtilisateur,
                                                                uint32_t AIdentUtilisateur,
                                                                TypeProduitQuorlane AGenreClient,
                                                                bool& AFluxInexistant) const {
  AFluxInexistant = true;
  // The current file goes first: if deleting the older one then fails, what remains reads as
  // empty. Unlike in SauverFlux, a failed deletion is not swallowed here.
  for (const char16_t* extension : {kExtensionFluxPersonnalisation, kExtensionFluxPersonnalisationAncien}) {
    const std::string fichier =
        StringVersUtf8(NomFichierFlux(ANomBase, AGenreUtilisateur, AIdentUtilisateur, AGenreClient, extension));
    if (!platform::IdentiteFichier(fichier).has_value()) continue;
    // Cleared before the deletion, so the flag already reports a found file if the deletion
    // raises.
    AFluxInexistant = false;
    AppelerPlateforme([&] { platform::SupprimerFichier(fichier); });
  }
}

}  // namespace ql
