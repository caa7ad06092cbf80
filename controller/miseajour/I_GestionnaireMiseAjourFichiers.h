// The manager of the files the controller keeps up to date from download
// addresses (metadata, parameter files of the authentication delegations),
// each known by a GUID, and the notifications it sends when a download ended.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "framework/base/Chaine.h"
#include "framework/objets/Interface.h"

namespace ql {

// The bounds of a registration: addresses in a pool, characters of an
// address.
inline constexpr size_t kNombreMaxUrlsPool = 32;
inline constexpr size_t kLongueurMaxUrl = 2048;

// Told of the outcome of a download, on the main thread.
struct INotifMiseAJourFichier : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{8E642E84-F32A-4B35-A9CA-20B996D4CAE1}");
  // The file of AIdentifiant was fetched; AAMettreAJour: its content changed
  // and the saved copy, now in use, holds the new content.
  virtual void SurReponse(const TGUID& AIdentifiant, bool AAMettreAJour) = 0;
  // Fetching the file of AIdentifiant failed (or its new content could not
  // be saved).
  virtual void SurErreur(const TGUID& AIdentifiant, StringView AMessage) = 0;
};

struct IGestionnaireMiseAjourFichiers : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{57045A97-981D-487A-9356-2CFF3AB54B24}");

  // Registers the file ANomFichier, saved in the folder
  // ACheminEnregistrement, shipped in ACheminOrigine (may be empty), fetched
  // from the addresses of APoolUrlTelechargement in turn; with AChiffrer
  // the saved copy is encrypted, with ATracerEchec a failed download is
  // written to the operations journal. Without a copy in use, a download is
  // asked at once. Nothing when AIdentifiant is registered already. Raises
  // for an empty name or folder, and for a pool or an address past the
  // bounds (kNombreMaxUrlsPool, kLongueurMaxUrl) or not http or https.
  virtual void AjouterFichier(const TGUID& AIdentifiant, StringView ANomFichier, StringView ACheminEnregistrement,
                              StringView ACheminOrigine, const std::vector<String>& APoolUrlTelechargement,
                              bool AChiffrer, bool ATracerEchec) = 0;
  // Forgets the file (its copies stay on disk); false when unknown.
  [[nodiscard]] virtual bool SupprimerFichier(const TGUID& AIdentifiant) = 0;
  // Appends an address to the pool; without a copy in use, asks a download
  // at once.
  virtual void AjouterUrlTelechargement(const TGUID& AIdentifiant, StringView AUrlTelechargement) = 0;
  // Replaces the pool; the rotation restarts at a random position.
  virtual void ModifierPoolUrlTelechargement(const TGUID& AIdentifiant,
                                             const std::vector<String>& APoolUrlTelechargement) = 0;
  // The copy in use; empty when unknown or none.
  virtual String GetCheminAUtiliser(const TGUID& AIdentifiant) = 0;
  // The decrypted content of the copy in use; empty for an unknown GUID (or
  // no copy); raises "Ce fichier n'est pas chiffré !" for a plain file.
  virtual std::vector<uint8_t> GetContenuDechiffre(const TGUID& AIdentifiant) = 0;
  // Asks a download from the next address now.
  virtual void ForcerTelechargement(const TGUID& AIdentifiant) = 0;
  virtual void Abonner(IPtr<INotifMiseAJourFichier> AAbonne) = 0;
  virtual void Desabonner(IPtr<INotifMiseAJourFichier> AAbonne) = 0;
};

}  // namespace ql
