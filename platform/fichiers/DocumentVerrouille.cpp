/*
 * Reads a small document whole, rewrites it under a lock, and turns bytes into hexadecimal text
 * and back. A change goes through lock, clean-up, read, callback, size check and replacement in
 * that order, all under one hold of the lock, so that two writers cannot lose each other's change.
 * Reading alone takes no lock.
 */
#include "platform/fichiers/DocumentVerrouille.h"

#include <charconv>

#include "platform/base/ErreurPlateforme.h"
#include "platform/fichiers/Descripteur.h"
#include "platform/fichiers/Fichier.h"
#include "platform/fichiers/OperationsDossiers.h"
#include "platform/fichiers/VerrouFichier.h"

namespace ql::platform {

std::optional<std::string> LireDocumentBorne(const std::string& AChemin, int64_t ATailleMax, const char* AOperation) {
  std::optional<TFichier> fichier;
  try {
    fichier.emplace(OuvrirFichierOrdinaireLecture(AChemin));
  } catch (const ErreurPlateforme& e) {
    // Only a missing file or folder counts as no document; another failure goes up, so that a
    // caller does not take it for an empty store.
    if (e.Code() == ERROR_FILE_NOT_FOUND || e.Code() == ERROR_PATH_NOT_FOUND) return std::nullopt;
    throw;
  }
  const int64_t taille = fichier->Taille();
  if (taille > ATailleMax) throw ErreurPlateforme(AOperation, ERROR_BADDB);
  std::string texte(static_cast<std::size_t>(taille), '\0');
  if (fichier->Lire(texte.data(), taille) != taille) throw ErreurPlateforme(AOperation, ERROR_BADDB);
  return texte;
}

void ModifierDocumentVerrouille(
    const std::string& ADossier, const std::string& AChemin, int64_t ATailleMax, const char* AOperation,
    const std::function<std::optional<std::string>(const std::optional<std::string>&)>& AModification) {
  CreerDossierEtParents(ADossier);
  // The lock has its own file because the replacement puts another file under AChemin: a lock on
  // the old one would no longer hold back newcomers.
  TVerrouFichier verrou(AChemin + ".verrou");
  TPriseVerrouFichier prise(verrou);
  SupprimerTemporairesAbandonnes(AChemin);
  const std::optional<std::string> texte = AModification(LireDocumentBorne(AChemin, ATailleMax, AOperation));
  if (!texte) return;
  // Checked before the replacement, so the old document stays and LireDocumentBorne is not left
  // with one it refuses.
  if (static_cast<int64_t>(texte->size()) > ATailleMax) throw ErreurPlateforme(AOperation, ERROR_DISK_FULL);
  RemplacerFichier(AChemin, texte->data(), static_cast<int64_t>(texte->size()));
}

std::string OctetsEnHexaDocument(const uint8_t* AOctets, std::size_t ACompte) {
  static constexpr char kChiffres[] = "0123456789abcdef";
  std::string hexa;
  hexa.reserve(ACompte * 2);
  for (std::size_t i = 0; i < ACompte; ++i) {
    hexa += kChiffres[AOctets[i] >> 4];
    hexa += kChiffres[AOctets[i] & 15];
  }
  return hexa;
}

std::optional<std::vector<uint8_t>> HexaEnOctetsDocument(std::string_view AHexa, std::size_t ATailleMax) {
  if (AHexa.size() % 2 != 0 || AHexa.size() / 2 > ATailleMax) return std::nullopt;
  std::vector<uint8_t> octets(AHexa.size() / 2);
  for (std::size_t i = 0; i < octets.size(); ++i) {
    const char* debut = AHexa.data() + 2 * i;
    // Both characters must be consumed: "7g" stops after one and is refused, while "fF" gives 255,
    // upper case being read too.
    const auto [fin, erreur] = std::from_chars(debut, debut + 2, octets[i], 16);
    if (erreur != std::errc() || fin != debut + 2) return std::nullopt;
  }
  return octets;
}

}  // namespace ql::platform
