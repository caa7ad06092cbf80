// The HTTP server's configuration as the console reads and changes it: URL
// reservations (who may listen on which URL prefix) and certificate
// bindings (which certificate serves an address and port, or a host name and
// port), kept by platform/reseau/ConfigurationServeurHttp; and the rights of a
// reservation told in French sentences.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "framework/base/Chaine.h"
#include "framework/base/ChaineRessource.h"
#include "framework/base/GUID.h"
#include "framework/internet/Type_UrlDecomposee.h"
#include "platform/reseau/AdresseSocket.h"
#include "platform/reseau/ConfigurationServeurHttp.h"

namespace ql {

QL_RESOURCESTRING(AdminConfigHttp_RS_ConnexionEchouee_DS,
                  u"La connexion au service de configuration du serveur HTTP a échoué (0x%0:.8x) : %1:s")
QL_RESOURCESTRING(AdminConfigHttp_RS_InterrogationEchouee_DS,
                  u"L'interrogation du service de configuration du serveur HTTP a échoué (0x%0:.8x) : %1:s")
QL_RESOURCESTRING(AdminConfigHttp_RS_PrefixeDejaReserve_S, u"Le préfixe d'URL %s est déjà réservé.")
QL_RESOURCESTRING(AdminConfigHttp_RS_PrefixeAutreSchemaReserve_SS,
                  u"Le prefixe d'URL %0:s ne peut pas être réservé car le préfixe %1:s est déjà réservé.")
QL_RESOURCESTRING(AdminConfigHttp_RS_ReservationEchouee_SDS,
                  u"La réservation du préfixe d'URL %0:s a échoué (0x%1:.8x) : %2:s")
QL_RESOURCESTRING(AdminConfigHttp_RS_SuppressionReservationEchouee_SDS,
                  u"La suppression de la réservation du préfixe d'URL %0:s a échoué (0x%1:.8x) : %2:s")
QL_RESOURCESTRING(AdminConfigHttp_RS_CreationLiaisonEchouee_SDS,
                  u"La création de la liaison avec le certificat %0:s a échoué (0x%1:.8x) : %2:s")
QL_RESOURCESTRING(AdminConfigHttp_RS_SuppressionLiaisonEchouee_SDS,
                  u"La suppression de la liaison avec le certificat %0:s a échoué (0x%1:.8x) : %2:s")
QL_RESOURCESTRING(AdminConfigHttp_RS_AucuneLiaison_D,
                  u"Aucune liaison avec un certificat n'a été définie pour le port %d.")
QL_RESOURCESTRING(AdminConfigHttp_RS_LiaisonInvalide_SSS, u"La liaison pour %0:s:%1:s est invalide : %2:s")
QL_RESOURCESTRING(AdminConfigHttp_RS_CertificatIntrouvable_S, u"Certificat introuvable %s")
QL_RESOURCESTRING(AdminConfigHttp_RS_MasqueReseauIPv4, u"Masque réseau IP v4 :")
QL_RESOURCESTRING(AdminConfigHttp_RS_MasqueReseauIPv6, u"Masque réseau IP v6 :")
QL_RESOURCESTRING(AdminConfigHttp_RS_MasqueReseau, u"Masque réseau :")
QL_RESOURCESTRING(AdminConfigHttp_RS_HoteDefautIPv4, u"Hôte par défaut pour IP v4")
QL_RESOURCESTRING(AdminConfigHttp_RS_HoteDefautIPv6, u"Hôte par défaut pour IP v6")
QL_RESOURCESTRING(AdminConfigHttp_RS_MasqueReseauInvalide, u"Masque réseau invalide")
QL_RESOURCESTRING(AdminConfigHttp_RS_DroitsIllimites, u"Droits illimités")
QL_RESOURCESTRING(AdminConfigHttp_RS_AucunDroit, u"Aucun droit")
QL_RESOURCESTRING(AdminConfigHttp_RS_MasqueInconnu, u"Masque inconnu")
QL_RESOURCESTRING(AdminConfigHttp_RS_PeutLire_S, u"%s peut lire")
QL_RESOURCESTRING(AdminConfigHttp_RS_NePeutPasLire_S, u"%s ne peut pas lire")
QL_RESOURCESTRING(AdminConfigHttp_RS_PeutEcouterEtDeleguer_S, u"%s peut écouter et déléguer")
QL_RESOURCESTRING(AdminConfigHttp_RS_NePeutNiEcouterNiDeleguer_S, u"%s ne peut ni écouter, ni déléguer")
QL_RESOURCESTRING(AdminConfigHttp_RS_PeutEcouter_S, u"%s peut écouter")
QL_RESOURCESTRING(AdminConfigHttp_RS_NePeutPasEcouter_S, u"%s ne peut pas écouter")
QL_RESOURCESTRING(AdminConfigHttp_RS_PeutDeleguer_S, u"%s peut déléguer")
QL_RESOURCESTRING(AdminConfigHttp_RS_NePeutPasDeleguer_S, u"%s ne peut pas déléguer")
QL_RESOURCESTRING(AdminConfigHttp_RS_Sddl_S, u"SDDL : %s")

// The folder of the HTTP server's configuration: the maker's folder of the
// machine's data root.
String DossierConfigurationServeurHttp();

struct TypeReservationUrl {
  String PrefixeUrl;
  String Sddl;
  // The prefix taken apart; all empty when it cannot be.
  TypeUrlDecomposee PrefixeUrlDecompose;

  static TypeReservationUrl DepuisEntree(const platform::TReservationUrlHttp& AEntree);
  platform::TReservationUrlHttp VersEntree() const;
};

struct TypeLiaisonCertificat {
  // The address and port of an IP binding; the port (and family) of a
  // host-name binding.
  platform::TAdresseSocket MasqueReseau;
  // The host name of a host-name binding; empty for an IP binding.
  String Hote;
  std::vector<uint8_t> EmpreinteCertificat;
  TGUID AppId{};
  String NomMagasin;  // empty means "MY"
  // For display, set by MajChampsCalcules.
  String StrHote;
  String StrPortTcp;
  String ObjetCertificat;

  static TypeLiaisonCertificat DepuisEntree(const platform::TLiaisonCertificatHttp& AEntree);
  platform::TLiaisonCertificatHttp VersEntree() const;
  // Sets StrHote, StrPortTcp and ObjetCertificat (the certificate's subject,
  // or "Certificat introuvable <thumbprint>"); a store that cannot be opened
  // raises.
  void MajChampsCalcules();
};

// The sort order of reservations: HTTPS first; host "+" first and "*" last,
// other hosts in ordinal order; port ascending; path then extra, ordinal.
struct TComparateurReservationsUrl {
  int Compare(const TypeReservationUrl& A, const TypeReservationUrl& B) const;
  bool operator()(const TypeReservationUrl& A, const TypeReservationUrl& B) const { return Compare(A, B) < 0; }
};

class TAdminConfigHttp {
 public:
  // The configuration of DossierConfigurationServeurHttp(), or of ADossier.
  TAdminConfigHttp();
  explicit TAdminConfigHttp(const String& ADossier);

  bool FWSAStartupOk = false;
  bool FHttpInitializeOk = false;
  // The current user cannot change the configuration (run elevated).
  bool FAccesRefuse = false;
  bool FSupporteSni = false;
  bool FIpV4Actif = false;
  bool FIpV6Actif = false;
  bool FSansSupportHttpApi = false;

  void CreerReservation(const TypeReservationUrl& AReservation);
  void SupprimerReservation(const TypeReservationUrl& AReservation);
  std::vector<TypeReservationUrl> ListerReservationsUrl();
  static void TrierListeReservationsUrl(std::vector<TypeReservationUrl>& AListe);
  // A host-name binding when Hote is not empty, else an IP binding.
  void CreerLiaisonCertificat(const TypeLiaisonCertificat& ALiaison);
  void SupprimerLiaisonCertificat(const TypeLiaisonCertificat& ALiaison);
  // The host-name bindings (when FSupporteSni), then the IP bindings, each
  // with its computed fields.
  std::vector<TypeLiaisonCertificat> ListerLiaisonsCertificats();
  // Raises unless a binding uses the port and every binding of the port has
  // a certificate that can serve TLS.
  void VerifierLiaisonsCertificatsAveclePort(uint16_t APortTcp);
  // The rights of a SDDL in French sentences joined by CR LF; empty when it
  // cannot be read; with AInclureSddl, followed by two line breaks and
  // "SDDL : <sddl>".
  static String SddlEnClair(const String& ASddl, bool AInclureSddl);
  static std::vector<String> DroitsEnClair(const std::vector<TypeReservationUrl>& AReservations, bool AInclureSddl);
  // True when a reservation of that prefix exists, then AReservation is it.
  bool ChercherReservationParPrefixe(TypeReservationUrl& AReservation);
  bool PrefixeUrlDejaReserve(const String& APrefixe);

 private:
  void Initialiser();

  platform::TConfigurationServeurHttp FConfiguration;
};

}  // namespace ql
