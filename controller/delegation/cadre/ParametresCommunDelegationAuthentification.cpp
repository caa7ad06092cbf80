/*
 * Keeps the shared delegation parameters in two stored forms, XML for the settings and binary for
 * a peer. Both carry the certificate's thumbprint, not the certificate, so reading either one
 * means a store lookup. They differ on failure: LireXML assigns as it goes and carries on past a
 * bad thumbprint, while Deserialiser reads into locals and lets the exception out.
 */
#include "controller/delegation/cadre/ParametresCommunDelegationAuthentification.h"

#include <utility>
#include <vector>

#include "framework/base/Exception.h"
#include "framework/base/Flux.h"
#include "framework/base/Format.h"
#include "framework/configuration/ImplMagasinCertificats.h"
#include "framework/configuration/XMLUtils.h"
#include "framework/serialisation/MetaInfo.h"
#include "framework/texte/ConversionChaine.h"

namespace ql {

namespace {

// LireXML and EcrireXML share these names, which are the stored format: changing one makes the
// matching values of existing settings unreadable.
constexpr char16_t kNoeudEmpreinteCertificatCommun[] = u"EmpreinteSHA1CertificatTLS";
constexpr char16_t kNoeudUrlPubliqueModeleCommun[] = u"UrlPubliqueModele";
constexpr char16_t kAttributProtocoleCommun[] = u"Protocole";
constexpr char16_t kNoeudEntityIdCommun[] = u"EntityId";
constexpr char16_t kNoeudGereEntityIdForceCommun[] = u"GereEntityIdForce";

// The constructor of this constant runs during static initialisation, which declares the class to
// the metadata registry without any explicit call.
struct TInitialisationParametresCommunDelegation {
  TInitialisationParametresCommunDelegation() {
    QL_DECLARER_META_INFO_CLASSE(TParametresCommunDelegationAuthentification);
  }
} const InitialisationParametresCommunDelegation;

}  // namespace

TParametresCommunDelegationAuthentification::TParametresCommunDelegationAuthentification(
    bool ALibererALaDerniereReference)
    : TImplemente(ALibererALaDerniereReference) {}

void TParametresCommunDelegationAuthentification::LireXML(const platform::TNoeudXml& ANoeud) {
  const String empreinte = TXMLUtils::ValeurTexte(ANoeud, kNoeudEmpreinteCertificatCommun, u"");
  if (!empreinte.empty()) {
    try {
      if (IPtr<ICertificat> certificat = THlpCertificat::CertificatParEmpreinte(HexaEnTableauOctets(empreinte)))
        FCertificat = std::move(certificat);
    } catch (const Exception&) {
      // A damaged thumbprint or a store that does not open: the certificate
      // stays as it was.
    }
  }
  // An empty child empties it; only an absent one keeps the current value.
  if (const platform::TNoeudXml entityId = TXMLUtils::SelectionnerNoeud(ANoeud, kNoeudEntityIdCommun); !entityId.EstNul())
    FEntityId = TXMLUtils::ValeurTexte(entityId, u"", u"");
  // Only the protocols named here are assigned: a template with no child keeps its current value,
  // and a child with empty text empties it.
  for (const platform::TNoeudXml& modele : TXMLUtils::SelectionnerNoeuds(ANoeud, kNoeudUrlPubliqueModeleCommun)) {
    int64_t protocole = 0;
    if (!TypeInfo<TypeDelegationAuthentification>()->OrdinalDeNom(
            TXMLUtils::ValeurAttribut(modele, kAttributProtocoleCommun), protocole))
      continue;
    // The array index is the protocol's ordinal; EcrireXML makes the reverse conversion, from
    // index to protocol name.
    FUrlPubliquesModeles[static_cast<size_t>(protocole)] = TXMLUtils::ValeurTexte(modele, u"", u"");
  }
  // The default has to stay false, because EcrireXML leaves the element out when the flag is
  // false.
  FGereEntityIdForce = TXMLUtils::ValeurBool(ANoeud, kNoeudGereEntityIdForceCommun, false);
}

void TParametresCommunDelegationAuthentification::EcrireXML(const platform::TNoeudXml& ANoeudPere) {
  if (FCertificat)
    static_cast<void>(TXMLUtils::AjouterNoeudTexte(
        ANoeudPere, kNoeudEmpreinteCertificatCommun,
        TableauOctetsEnHexa(FCertificat->Empreinte(kAlgorithmeEmpreinteSHA1), true)));
  for (size_t protocole = 0; protocole < FUrlPubliquesModeles.size(); ++protocole) {
    if (FUrlPubliquesModeles[protocole].empty()) continue;
    const platform::TNoeudXml modele =
        TXMLUtils::AjouterNoeudTexte(ANoeudPere, kNoeudUrlPubliqueModeleCommun, FUrlPubliquesModeles[protocole]);
    TXMLUtils::AffecterAttribut(modele, kAttributProtocoleCommun,
                                NomTypeDelegation(static_cast<TypeDelegationAuthentification>(protocole)));
  }
  // Written even when empty, since LireXML takes a missing element to mean "keep the current
  // value"; leaving it out would lose the fact that the id was cleared.
  static_cast<void>(TXMLUtils::AjouterNoeudTexte(ANoeudPere, kNoeudEntityIdCommun, FEntityId));
  if (FGereEntityIdForce) static_cast<void>(TXMLUtils::AjouterNoeudBool(ANoeudPere, kNoeudGereEntityIdForceCommun, true));
}

void TParametresCommunDelegationAuthentification::Serialiser(IFormatter& AFormateur,
                                                             TypeClasseFormatSerialisation AFormat) {
  TObjetSerialisable::Serialiser(AFormateur, AFormat);
  // A SHA-1 digest has 20 bytes, so its hexadecimal text takes 40, within the 64 that Deserialiser
  // accepts.
  AFormateur.EcrireBytes(FCertificat ? TableauOctetsEnHexaUtf8(FCertificat->Empreinte(kAlgorithmeEmpreinteSHA1))
                                     : std::vector<uint8_t>{});
  AFormateur.EcrireString(FEntityId);
  AFormateur.EcrireBooleen(FGereEntityIdForce);
  // No count precedes the templates: both sides loop over the same fixed array, so changing its
  // size or order changes the binary form.
  for (const String& modele : FUrlPubliquesModeles) AFormateur.EcrireString(modele);
}

void TParametresCommunDelegationAuthentification::Deserialiser(IFormatter& AFormateur,
                                                               TypeClasseFormatSerialisation AFormat) {
  TObjetSerialisable::Deserialiser(AFormateur, AFormat);
  const std::vector<uint8_t> empreinte = AFormateur.LireBytes();
  // 64 bytes pass and 65 raise, before the text is decoded or the store searched.
  if (empreinte.size() > static_cast<size_t>(kTailleMaxEmpreinteCommunDelegation))
    throw EReadError(
        Format(ParametresCommunDelegationAuthentification_RS_EmpreinteTropLongue_D, kTailleMaxEmpreinteCommunDelegation));
  String entityId = AFormateur.LireString();
  const bool gereEntityIdForce = AFormateur.LireBooleen();
  TypeUrlPubliquesModeles modeles;
  for (String& modele : modeles) modele = AFormateur.LireString();
  IPtr<ICertificat> certificat;
  // Unlike in LireXML, nothing is caught here, and a certificate that is not found gives nil,
  // which replaces the current one. The lookup comes before the assignments below so that an
  // exception leaves these fields as they were.
  if (!empreinte.empty()) certificat = THlpCertificat::CertificatParEmpreinte(HexaUtf8EnTableauOctets(empreinte));
  FCertificat = std::move(certificat);
  FEntityId = std::move(entityId);
  FGereEntityIdForce = gereEntityIdForce;
  FUrlPubliquesModeles = std::move(modeles);
}

}  // namespace ql
