// The manager of the files the controller fetches from the update site or
// from an address (metadata, parameter files of the authentication
// delegations), each known by a key, and the notifications it sends when a
// file is there or could not be fetched.
#pragma once

#include <vector>

#include "framework/base/Chaine.h"
#include "framework/objets/Interface.h"

namespace ql {

// Told of the outcome of a fetch; called from whatever thread fetched.
struct INotifMiseAJourFichier : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{26017BBD-FA57-482F-8E70-DFFE28D69EE5}");
  // The file of AIdentifiant is available; AAMettreAJour: it changed.
  virtual void SurReponse(const TGUID& AIdentifiant, bool AAMettreAJour) = 0;
  // Fetching the file of AIdentifiant failed.
  virtual void SurErreur(const TGUID& AIdentifiant, StringView AMessage) = 0;
};

struct IGestionnaireMiseAjourFichiers : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{A2A9A804-A299-46C2-81CA-DAD13A0F1C5A}");

  // When AIdentifiant is unknown, records the file (ANomFichier in
  // ADossier) and, while it has no usable copy, asks for it from the
  // addresses of APoolTelechargement (or AChemin on the update site).
  virtual void AjouterFichier(const TGUID& AIdentifiant, StringView ANomFichier, StringView ADossier,
                              StringView AChemin, const std::vector<String>& APoolTelechargement, bool AOption1,
                              bool AOption2) = 0;
  // Forgets a known key.
  virtual void RetirerFichier(const TGUID& AIdentifiant) = 0;
  // The path of the usable copy; empty when there is none.
  virtual String CheminFichier(const TGUID& AIdentifiant) = 0;
  virtual void Abonner(IPtr<INotifMiseAJourFichier> AAbonne) = 0;
  virtual void Desabonner(IPtr<INotifMiseAJourFichier> AAbonne) = 0;
};

}  // namespace ql
