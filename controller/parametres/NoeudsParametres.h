// The conventions shared by the controller's settings nodes: each node is
// one child element of the settings file's root, read once when its owner is
// created and rebuilt whole, with "VERSION" = "1", on every change, then the
// file is saved. A node is found one of three ways, fixed per node: in the
// file only (a node of the configuration model is ignored), in the file or
// else in the model, or under the file's root only (the model never read).
//
//   const TNoeudDOM noeud = TrouverNoeudFichier(*persistance, u"EmpreintesCertificats");
//   const TNoeudDOM nouveau = RecreerNoeudParametres(*persistance, u"EmpreintesCertificats");
//   ... append the children ...
//   EnregistrerParametres(*persistance);
#pragma once

#include "framework/base/Chaine.h"
#include "framework/configuration/I_PersistanceParametresApplicatif.h"
#include "framework/configuration/ListePersistanceParametresApplicatif.h"

namespace ql {

// The version written into every node rebuilt.
inline constexpr int32_t kVersionNoeudParametres = 1;

// ANom (a node name of the caller's code) in the settings file; absent when
// the file has none, even when the configuration model has one.
TNoeudDOM TrouverNoeudFichier(IPersistanceParametresApplicatif& APersistance, StringView ANom);
// ANom in the settings file, else in the configuration model.
TNoeudDOM TrouverNoeudFichierOuModele(IPersistanceParametresApplicatif& APersistance, StringView ANom);
// ANom under the settings file's root.
TNoeudDOM TrouverNoeudRacine(IPersistanceParametresApplicatif& APersistance, StringView ANom);
// A new empty node ANom under the root, in place of the former one, with
// "VERSION" = "1". Nothing is written.
TNoeudDOM RecreerNoeudParametres(IPersistanceParametresApplicatif& APersistance, StringView ANom);
// Saves the settings file. A write refused because another process changed
// the file is told to the store's change handler.
void EnregistrerParametres(IPersistanceParametresApplicatif& APersistance);

// The hosted-customer number: one element under the application settings
// file's root, written by the hosting settings port.
inline constexpr char16_t kElementNumeroHeberge[] = u"NUMEROHEBERGE";
// The blocks ("a/n; b/m") the metadata downloads may reach besides public
// addresses: one element under the application settings file's root, read
// at the start (framework/reseau/ControleUrlSortante.h).
inline constexpr char16_t kElementAdressesMetadataAutorisees[] = u"AdressesMetadataAutorisees";
// The hosted-customer number as the application settings hold it now;
// empty without the list, the file or the element.
String LireNumeroHeberge(IListePersistanceParametresApplicatif* AListe);

}  // namespace ql
