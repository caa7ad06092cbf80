/*
 * Reads, checks, prepares and makes enveloped XML signatures with xmlsec over libxml2 trees, and
 * decrypts XML data whose key was wrapped for an RSA certificate. Verification first examines the
 * tree itself (unique identifiers, one reference to the element, permitted algorithms) and hands
 * it to the library only when that form is accepted. Signing takes two steps: a template is added
 * to the element, then filled in with the private key. The public operations that use xmlsec begin
 * with its one-time initialisation. Keys pass into library contexts, which destroy them, while the
 * nodes stay in the caller's document.
 */
#include "platform/xml/SignatureXml.h"

#include <libxml/tree.h>
#include <libxml/valid.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/x509.h>
// xmlsec.h first: the other headers of the library need its types.
#include <xmlsec/xmlsec.h>
// clang-format off
#include <xmlsec/errors.h>
#include <xmlsec/io.h>
#include <xmlsec/keys.h>
#include <xmlsec/openssl/app.h>
#include <xmlsec/openssl/crypto.h>
#include <xmlsec/openssl/evp.h>
#include <xmlsec/openssl/x509.h>
#include <xmlsec/templates.h>
#include <xmlsec/transforms.h>
#include <xmlsec/xmldsig.h>
#include <xmlsec/xmlenc.h>
// clang-format on

#include <array>
#include <memory>
#include <mutex>
#include <set>
#include <string_view>

#include "platform/base/ErreurPlateforme.h"
#include "platform/chiffrement/CertificatX509Interne.h"
#include "platform/chiffrement/MagasinCertificats.h"
#include "platform/xml/XmlInterne.h"

namespace ql::platform {

namespace {

// Compared exactly, so "iD" is no identifier. An element that carries several of these is known by
// the first in its attribute order, not in the order of this list.
constexpr std::array<std::string_view, 4> kAttributsIdentifiantSignatureXml = {"ID", "Id", "id", "AssertionID"};

constexpr std::array<std::string_view, 5> kTransformationsPermisesSignatureXml = {
    "http://www.w3.org/2000/09/xmldsig#enveloped-signature",
    "http://www.w3.org/2001/10/xml-exc-c14n#",
    "http://www.w3.org/2001/10/xml-exc-c14n#WithComments",
    "http://www.w3.org/TR/2001/REC-xml-c14n-20010315",
    "http://www.w3.org/TR/2001/REC-xml-c14n-20010315#WithComments",
};

// The same two digests are enabled in ContexteSignatureXml; a new one has to be added in both
// places, or the form check and the library will disagree.
constexpr std::array<std::string_view, 2> kDigestsPermisSignatureXml = {
    "http://www.w3.org/2000/09/xmldsig#sha1",
    "http://www.w3.org/2001/04/xmlenc#sha256",
};

// The library reports its errors through the exceptions of this layer, never on the standard error.
void IgnorerErreurXmlSec(const char*, int, const char*, const char*, const char*, int, const char*) {}

void InitialiserSignatureXml() {
  static std::once_flag fait;
  // If a step throws, call_once leaves the flag unset, so the next call runs the whole sequence
  // again.
  std::call_once(fait, [] {
    InitialiserXml();
    if (xmlSecInit() < 0) throw ErreurPlateforme("XmlSecInit", ERROR_NOT_SUPPORTED);
    xmlSecErrorsSetCallback(IgnorerErreurXmlSec);
    // No document URI is ever opened: the library's file and network readers go.
    xmlSecIOCleanupCallbacks();
    if (xmlSecOpenSSLAppInit(nullptr) < 0 || xmlSecOpenSSLInit() < 0)
      throw ErreurPlateforme("XmlSecOpenSSLInit", ERROR_NOT_SUPPORTED);
  });
}

// An element without a namespace never matches, whatever its name; the prefix plays no part, only
// the namespace URI does. A null node is accepted and answers false, which lets callers pass on a
// failed lookup.
bool EstElementDsig(xmlNodePtr ANoeud, const char* ANom) {
  return ANoeud != nullptr && ANoeud->type == XML_ELEMENT_NODE && ANoeud->ns != nullptr &&
         xmlStrEqual(ANoeud->ns->href, BAD_CAST kEspaceNomsSignatureXml) && xmlStrEqual(ANoeud->name, BAD_CAST ANom);
}

// Steps over white space, comments and other non-element nodes. Null in gives null out, so lookups
// such as SignatureMethod inside SignedInfo can be chained without a test between them.
xmlNodePtr PremierElementDe(xmlNodePtr ANoeud) {
  xmlNodePtr n = ANoeud != nullptr ? ANoeud->children : nullptr;
  while (n != nullptr && n->type != XML_ELEMENT_NODE) n = n->next;
  return n;
}

xmlNodePtr ElementSuivant(xmlNodePtr ANoeud) {
  xmlNodePtr n = ANoeud->next;
  while (n != nullptr && n->type != XML_ELEMENT_NODE) n = n->next;
  return n;
}

// The first ds:<ANom> child of AParent.
xmlNodePtr EnfantDsig(xmlNodePtr AParent, const char* ANom) {
  for (xmlNodePtr n = PremierElementDe(AParent); n != nullptr; n = ElementSuivant(n))
    if (EstElementDsig(n, ANom)) return n;
  return nullptr;
}

std::string AttributSansEspace(xmlNodePtr AElement, const char* ANom) {
  xmlChar* valeur = xmlGetNoNsProp(AElement, BAD_CAST ANom);
  std::string texte = TexteXml(valeur);
  xmlFree(valeur);
  return texte;
}

// Only the local name is compared, so xml:id counts as "id" too.
bool EstAttributIdentifiant(xmlAttrPtr AAttribut) {
  const std::string_view nom(reinterpret_cast<const char*>(AAttribut->name));
  for (std::string_view candidat : kAttributsIdentifiantSignatureXml)
    if (nom == candidat) return true;
  return false;
}

std::string ValeurAttribut(xmlAttrPtr AAttribut) {
  // The last argument has entity references replaced by their text, so that identifiers are
  // compared by the value they stand for.
  xmlChar* valeur = xmlNodeListGetString(AAttribut->doc, AAttribut->children, 1);
  std::string texte = TexteXml(valeur);
  xmlFree(valeur);
  return texte;
}

// The identifier attribute of AElement, null when it has none.
xmlAttrPtr AttributIdentifiant(xmlNodePtr AElement) {
  for (xmlAttrPtr a = AElement->properties; a != nullptr; a = a->next)
    if (EstAttributIdentifiant(a)) return a;
  return nullptr;
}

// Walks the document's elements without recursion: counts the signatures and
// answers false when an identifier value appears twice.
bool ParcourirDocumentSignatureXml(xmlNodePtr ARacine, size_t& ASignatures) {
  // Values share one set whatever the attribute's name: Id="a" on one element and ID="a" on
  // another are duplicates. The walk stops at the first one, and ASignatures then holds only what
  // was counted so far.
  std::set<std::string> identifiants;
  xmlNodePtr n = ARacine;
  while (n != nullptr) {
    if (n->type == XML_ELEMENT_NODE) {
      if (EstElementDsig(n, "Signature")) ++ASignatures;
      for (xmlAttrPtr a = n->properties; a != nullptr; a = a->next)
        if (EstAttributIdentifiant(a) && !identifiants.insert(ValeurAttribut(a)).second) return false;
    }
    // Only elements are entered. The children of an entity reference belong to its declaration,
    // and climbing from there by parent would not lead back to this place in the tree.
    if (n->children != nullptr && n->type == XML_ELEMENT_NODE) {
      n = n->children;
      continue;
    }
    while (n != nullptr && n != ARacine && n->next == nullptr) n = n->parent;
    // The climb ended on the root, so every element below it has been seen. The root's own
    // siblings are not visited.
    if (n == nullptr || n == ARacine) break;
    n = n->next;
  }
  return true;
}

bool EstPermis(std::string_view AValeur, const auto& APermis) {
  for (std::string_view p : APermis)
    if (AValeur == p) return true;
  return false;
}

// The certificate's bytes from base64 text (white space ignored); false for
// text that is not base64 or too long.
bool DecoderCertificatBase64(const std::string& ATexte, std::vector<uint8_t>& AOctets) {
  std::string compact;
  for (char c : ATexte)
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n') compact.push_back(c);
  // Base64 comes in groups of four characters for three bytes, so any other length is refused. The
  // decoded size is bounded before anything is allocated for it, which also keeps the cast to int
  // below in range.
  if (compact.empty() || compact.size() % 4 != 0 ||
      compact.size() / 4 * 3 > static_cast<size_t>(kTailleMaxFichierCertificat))
    return false;
  AOctets.assign(compact.size() / 4 * 3, 0);
  const int taille = EVP_DecodeBlock(AOctets.data(), reinterpret_cast<const unsigned char*>(compact.data()),
                                     static_cast<int>(compact.size()));
  if (taille < 0) return false;
  size_t utile = static_cast<size_t>(taille);
  for (size_t i = compact.size(); i > 0 && compact[i - 1] == '='; --i) --utile;
  AOctets.resize(utile);
  return true;
}

// Follows only the first element at each level: when KeyInfo starts with something other than
// X509Data, or X509Data with something other than X509Certificate, no certificate is recorded. A
// missing KeyInfo ends the same way, through the null node.
void LireCertificatPorte(xmlNodePtr ASignature, TSignatureXmlLue& ALue) {
  xmlNodePtr info = EnfantDsig(ASignature, "KeyInfo");
  xmlNodePtr donnees = PremierElementDe(info);
  if (!EstElementDsig(donnees, "X509Data")) return;
  xmlNodePtr certificat = PremierElementDe(donnees);
  if (!EstElementDsig(certificat, "X509Certificate")) return;
  xmlChar* contenu = xmlNodeGetContent(certificat);
  const std::string texte = TexteXml(contenu);
  xmlFree(contenu);
  if (!DecoderCertificatBase64(texte, ALue.CertificatPorte)) {
    // Text that cannot be decoded is kept as raw characters and flagged, and the digest below is
    // then taken over those characters.
    ALue.CertificatPorte.assign(texte.begin(), texte.end());
    ALue.CertificatIllisible = true;
  }
  // Given the largest digest size first, then cut to what EVP_Digest reports, 20 bytes for SHA-1.
  ALue.EmpreinteCertificatPorte.assign(EVP_MAX_MD_SIZE, 0);
  unsigned int taille = 0;
  if (EVP_Digest(ALue.CertificatPorte.data(), ALue.CertificatPorte.size(), ALue.EmpreinteCertificatPorte.data(),
                 &taille, EVP_sha1(), nullptr) != 1)
    throw ErreurPlateforme("CryptHashData", NTE_BAD_DATA);
  ALue.EmpreinteCertificatPorte.resize(taille);
}

// Establishes that the one reference covers AElement itself. Without this the library could
// confirm a signature over some other part of the document, and the caller would take it for one
// over AElement. The first rule broken decides the answer.
TRefusSignatureXml VerifierFormeSignatureXml(xmlNodePtr AElement, xmlNodePtr ASignature) {
  xmlNodePtr infoSignee = EnfantDsig(ASignature, "SignedInfo");
  if (infoSignee == nullptr || EnfantDsig(ASignature, "SignatureValue") == nullptr ||
      EnfantDsig(infoSignee, "SignatureMethod") == nullptr)
    return TRefusSignatureXml::Incomplete;
  xmlNodePtr reference = nullptr;
  for (xmlNodePtr n = PremierElementDe(infoSignee); n != nullptr; n = ElementSuivant(n)) {
    if (!EstElementDsig(n, "Reference")) continue;
    // No reference and several references get the same refusal; after the loop exactly one
    // remains.
    if (reference != nullptr) return TRefusSignatureXml::ReferenceNonUnique;
    reference = n;
  }
  if (reference == nullptr) return TRefusSignatureXml::ReferenceNonUnique;
  // The string read below cannot tell a missing URI from an empty one, and they mean different
  // things: an empty URI designates the whole document, a missing one leaves the target open.
  if (!xmlHasNsProp(reference, BAD_CAST "URI", nullptr)) return TRefusSignatureXml::ReferenceHorsElement;
  const std::string uri = AttributSansEspace(reference, "URI");
  if (uri.empty()) {
    // An empty URI covers the whole document, so it is accepted only when AElement is the root.
    if (AElement != xmlDocGetRootElement(AElement->doc)) return TRefusSignatureXml::ReferenceHorsElement;
  } else {
    xmlAttrPtr identifiant = AttributIdentifiant(AElement);
    // For Id="a1" only "#a1" passes. The size test refuses a bare "#", which an empty identifier
    // would match, and the last test refuses an identifier that makes the reference read as an
    // XPointer expression.
    if (identifiant == nullptr || uri != "#" + ValeurAttribut(identifiant) || uri.size() < 2 ||
        uri.starts_with("#xpointer("))
      return TRefusSignatureXml::ReferenceHorsElement;
  }
  // Transforms is optional and passes when absent. When present, each child element must be a
  // ds:Transform with a listed algorithm, so an unknown element is refused too.
  if (xmlNodePtr transformations = EnfantDsig(reference, "Transforms")) {
    for (xmlNodePtr t = PremierElementDe(transformations); t != nullptr; t = ElementSuivant(t))
      if (!EstElementDsig(t, "Transform") ||
          !EstPermis(AttributSansEspace(t, "Algorithm"), kTransformationsPermisesSignatureXml))
        return TRefusSignatureXml::TransformationRefusee;
  }
  xmlNodePtr digest = EnfantDsig(reference, "DigestMethod");
  if (digest == nullptr || !EstPermis(AttributSansEspace(digest, "Algorithm"), kDigestsPermisSignatureXml))
    return TRefusSignatureXml::TransformationRefusee;
  return TRefusSignatureXml::Aucun;
}

// While it lives, the element's identifier attribute is the document's ID of
// its value (what a "#id" reference resolves to); put back after.
class TIdentifiantSignatureXml {
 public:
  explicit TIdentifiantSignatureXml(xmlNodePtr AElement) {
    xmlAttrPtr attribut = AttributIdentifiant(AElement);
    if (attribut == nullptr) return;
    const std::string valeur = ValeurAttribut(attribut);
    // An ID that exists already is left alone and not remembered, so the destructor removes only
    // what this object registered.
    if (xmlGetID(AElement->doc, Xc(valeur)) != nullptr) return;  // already declared (xml:id)
    if (xmlAddID(nullptr, AElement->doc, Xc(valeur), attribut) != nullptr) FAttribut = attribut;
  }
  ~TIdentifiantSignatureXml() {
    if (FAttribut != nullptr) static_cast<void>(xmlRemoveID(FAttribut->doc, FAttribut));  // nothing to do on failure
  }
  TIdentifiantSignatureXml(const TIdentifiantSignatureXml&) = delete;
  TIdentifiantSignatureXml& operator=(const TIdentifiantSignatureXml&) = delete;

 private:
  xmlAttrPtr FAttribut = nullptr;
};

// Destroying the context also destroys the key stored in its signKey, so that key must have no
// other owner.
struct TLibererContexteSignatureXml {
  void operator()(xmlSecDSigCtxPtr AContexte) const { xmlSecDSigCtxDestroy(AContexte); }
};
using TContexteSignatureXml = std::unique_ptr<xmlSecDSigCtx, TLibererContexteSignatureXml>;

struct TLibererCleSignatureXml {
  void operator()(xmlSecKeyPtr ACle) const { xmlSecKeyDestroy(ACle); }
};
using TCleSignatureXml = std::unique_ptr<xmlSecKey, TLibererCleSignatureXml>;

// A key of the library over AEvp (a reference is taken).
TCleSignatureXml CleSignatureXml(EVP_PKEY* AEvp, const char* AOperation) {
  if (AEvp == nullptr || EVP_PKEY_up_ref(AEvp) != 1) throw ErreurPlateforme(AOperation, NTE_BAD_KEY);
  // On success the key data takes over the reference added above. On failure that reference is
  // still held here and has to be given back; the caller's own reference is untouched either way.
  xmlSecKeyDataPtr donnees = xmlSecOpenSSLEvpKeyAdopt(AEvp);
  if (donnees == nullptr) {
    EVP_PKEY_free(AEvp);
    throw ErreurPlateforme(AOperation, NTE_BAD_KEY);
  }
  TCleSignatureXml cle(xmlSecKeyCreate());
  // The key owns donnees only once xmlSecKeySetValue has succeeded, so until then it is destroyed
  // by hand.
  if (!cle || xmlSecKeySetValue(cle.get(), donnees) < 0) {
    xmlSecKeyDataDestroy(donnees);
    throw ErreurPlateforme(AOperation, ERROR_NOT_ENOUGH_MEMORY);
  }
  return cle;
}

// A context that resolves only "" and "#id" references and runs only the
// allowed transforms, digests and signature methods.
TContexteSignatureXml ContexteSignatureXml(TCleSignatureXml ACle, const char* AOperation) {
  TContexteSignatureXml contexte(xmlSecDSigCtxCreate(nullptr));
  if (!contexte) throw ErreurPlateforme(AOperation, ERROR_NOT_ENOUGH_MEMORY);
  // Released only now that the context exists: had its creation failed, ACle would still have
  // freed the key.
  contexte->signKey = ACle.release();
  contexte->enabledReferenceUris =
      static_cast<xmlSecTransformUriType>(xmlSecTransformUriTypeEmpty | xmlSecTransformUriTypeSameDocument);
  const xmlSecTransformId canonicalisations[] = {xmlSecTransformExclC14NId, xmlSecTransformExclC14NWithCommentsId,
                                                 xmlSecTransformInclC14NId, xmlSecTransformInclC14NWithCommentsId};
  bool echec = false;
  // Canonicalisation is needed on both sides: on the referenced element before its digest, and on
  // SignedInfo before the signature value. The enveloped transform and the digests below serve
  // references only, the RSA methods the signature only.
  for (xmlSecTransformId t : canonicalisations)
    echec |= xmlSecDSigCtxEnableReferenceTransform(contexte.get(), t) < 0 ||
             xmlSecDSigCtxEnableSignatureTransform(contexte.get(), t) < 0;
  for (xmlSecTransformId t : {xmlSecTransformEnvelopedId, xmlSecOpenSSLTransformSha1Id, xmlSecOpenSSLTransformSha256Id})
    echec |= xmlSecDSigCtxEnableReferenceTransform(contexte.get(), t) < 0;
  for (xmlSecTransformId t : {xmlSecOpenSSLTransformRsaSha1Id, xmlSecOpenSSLTransformRsaSha256Id})
    echec |= xmlSecDSigCtxEnableSignatureTransform(contexte.get(), t) < 0;
  // Failures are gathered over the three loops and tested once, so a context with an incomplete
  // list of algorithms is never returned.
  if (echec) throw ErreurPlateforme(AOperation, ERROR_NOT_ENOUGH_MEMORY);
  return contexte;
}

struct TLibererContexteChiffrementXml {
  void operator()(xmlSecEncCtx* AContexte) const { xmlSecEncCtxDestroy(AContexte); }
};
using TContexteChiffrementXml = std::unique_ptr<xmlSecEncCtx, TLibererContexteChiffrementXml>;

bool EstElementChiffrementXml(xmlNodePtr ANoeud, const char* ANom) {
  return ANoeud != nullptr && ANoeud->type == XML_ELEMENT_NODE && ANoeud->ns != nullptr &&
         xmlStrEqual(ANoeud->ns->href, BAD_CAST kEspaceNomsChiffrementXml) && xmlStrEqual(ANoeud->name, BAD_CAST ANom);
}

xmlNodePtr EnfantChiffrementXml(xmlNodePtr AParent, const char* ANom) {
  for (xmlNodePtr n = PremierElementDe(AParent); n != nullptr; n = ElementSuivant(n))
    if (EstElementChiffrementXml(n, ANom)) return n;
  return nullptr;
}

// The algorithm of an encrypted element when it is one of AAdmis, and its
// cipher data a CipherValue (never a reference to follow); empty otherwise.
template <size_t N>
std::string AlgorithmeChiffrementXml(xmlNodePtr AElement, const char* ANom,
                                     const std::array<std::string_view, N>& AAdmis) {
  if (!EstElementChiffrementXml(AElement, ANom)) return {};
  xmlNodePtr methode = EnfantChiffrementXml(AElement, "EncryptionMethod");
  xmlNodePtr donnees = EnfantChiffrementXml(AElement, "CipherData");
  if (methode == nullptr || donnees == nullptr) return {};
  xmlNodePtr valeur = PremierElementDe(donnees);
  // CipherValue must be the only element in CipherData; a CipherReference, alone or beside it,
  // yields an empty answer.
  if (!EstElementChiffrementXml(valeur, "CipherValue") || ElementSuivant(valeur) != nullptr) return {};
  const std::string algorithme = AttributSansEspace(methode, "Algorithm");
  for (std::string_view admis : AAdmis)
    if (algorithme == admis) return algorithme;
  return {};
}

// Decrypts AElement with ACle (taken) into AClair; false for any failure.
bool DechiffrerElementXml(xmlNodePtr AElement, xmlSecKeyPtr ACle, xmlEncCtxMode AMode, size_t ATailleMax,
                          std::vector<uint8_t>& AClair) {
  TContexteChiffrementXml contexte(xmlSecEncCtxCreate(nullptr));
  if (!contexte) {
    // ACle is already owed to this function, so it is freed here when there is no context to take
    // it. Once it is stored in encKey, the context destroys it on every way out.
    xmlSecKeyDestroy(ACle);
    throw std::bad_alloc();
  }
  contexte->encKey = ACle;
  contexte->mode = AMode;
  TCaptureErreursXml capture;
  xmlSecBufferPtr resultat = xmlSecEncCtxDecryptToBuffer(contexte.get(), AElement);
  // Output that the library marks as still base64 encoded is treated as a failure rather than
  // handed on as clear bytes.
  if (resultat == nullptr || contexte->resultBase64Encoded != 0) return false;
  const xmlSecSize taille = xmlSecBufferGetSize(resultat);
  // The limit is applied to the finished output, so it bounds what is copied out, not what the
  // library decrypts.
  if (taille > ATailleMax) return false;
  const xmlSecByte* octets = xmlSecBufferGetData(resultat);
  // The buffer belongs to the context and goes with it on return, hence the copy.
  AClair.assign(octets, octets + taille);
  return true;
}

}  // namespace

// Works in two stages: the RSA private key unwraps the symmetric key from AEncryptedKey, then that
// key decrypts AEncryptedData. Both algorithms are checked before the private key is touched. An
// unsuitable element, key or ciphertext answers false with AClair empty.
bool EssayerDechiffrerDonneesXml(const TNoeudXml& AEncryptedData, const TNoeudXml& AEncryptedKey,
                                 const TCertificatX509& ACertificat, size_t ATailleMax, std::string& AClair) {
  InitialiserSignatureXml();
  AClair.clear();
  constexpr std::array<std::string_view, 2> kTransportCle = {kUriChiffrementRsaOaepMgf1p, kUriChiffrementRsa15};
  constexpr std::array<std::string_view, 4> kDonnees = {kUriChiffrementAes128Cbc, kUriChiffrementAes192Cbc,
                                                        kUriChiffrementAes256Cbc, kUriChiffrementTripleDesCbc};
  xmlNodePtr donnees = TAccesNoeudXml::Natif(AEncryptedData);
  xmlNodePtr cleChiffree = TAccesNoeudXml::Natif(AEncryptedKey);
  const std::string algorithme = AlgorithmeChiffrementXml(donnees, "EncryptedData", kDonnees);
  if (algorithme.empty() || AlgorithmeChiffrementXml(cleChiffree, "EncryptedKey", kTransportCle).empty())
    return false;
  EVP_PKEY* privee = CleDuCertificat(ACertificat);
  // Both admitted key transports are RSA, so another kind of key could not unwrap anything.
  if (privee == nullptr || EVP_PKEY_get_base_id(privee) != EVP_PKEY_RSA) return false;
  std::vector<uint8_t> cle;
  try {
    // The 64-byte limit leaves room for the longest key expected below, 32 bytes; the exact size
    // is tested afterwards. A private key that CleSignatureXml refuses throws, and the handler
    // turns that into false as well.
    if (!DechiffrerElementXml(cleChiffree, CleSignatureXml(privee, "XmlSecEncCtxDecrypt").release(),
                              xmlEncCtxModeEncryptedKey, 64, cle))
      return false;
  } catch (const ErreurPlateforme&) {
    return false;
  }
  // The key must be the size the data's algorithm takes.
  const bool tripleDes = algorithme == kUriChiffrementTripleDesCbc;
  // Triple DES and AES-192 both take 24 bytes, so the size alone does not tell them apart and the
  // algorithm has to. A 24-byte key sent with AES-128 data is refused.
  const size_t tailleCle = tripleDes                                     ? 24
                           : algorithme == kUriChiffrementAes128Cbc ? 16
                           : algorithme == kUriChiffrementAes192Cbc ? 24
                                                                     : 32;
  if (cle.size() != tailleCle) return false;
  xmlSecKeyPtr symetrique = xmlSecKeyReadMemory(tripleDes ? xmlSecOpenSSLKeyDataDesId : xmlSecOpenSSLKeyDataAesId,
                                                cle.data(), static_cast<xmlSecSize>(cle.size()));
  // Wiped before the null test, so that this also happens when the library could not make its key.
  OPENSSL_cleanse(cle.data(), cle.size());
  if (symetrique == nullptr) return false;
  std::vector<uint8_t> clair;
  if (!DechiffrerElementXml(donnees, symetrique, xmlEncCtxModeEncryptedData, ATailleMax, clair)) return false;
  AClair.assign(clair.begin(), clair.end());
  return true;
}

std::string DeclarationsEspacesNomsEnPortee(const TNoeudXml& AElement) {
  xmlNodePtr element = TAccesNoeudXml::Natif(AElement);
  if (element == nullptr || element->type != XML_ELEMENT_NODE) return {};
  std::string declarations;
  std::set<std::string> vus;
  // Climbs from the element to the root, so the nearest declaration of a prefix is met first and
  // wins: with a="u1" on the parent and a="u2" on the element, only "u2" is written.
  for (xmlNodePtr n = element; n != nullptr && n->type == XML_ELEMENT_NODE; n = n->parent)
    for (xmlNsPtr ns = n->nsDef; ns != nullptr; ns = ns->next) {
      const std::string prefixe = ns->prefix != nullptr ? reinterpret_cast<const char*>(ns->prefix) : "";
      // The prefix is marked as seen even when its declaration has no URI, so such a declaration
      // still hides an outer one.
      if (!vus.insert(prefixe).second || ns->href == nullptr) continue;
      std::string uri;
      // Escaped one character at a time for a double-quoted attribute value, so the ampersands
      // added here are not escaped again.
      for (const char* c = reinterpret_cast<const char*>(ns->href); *c != 0; ++c) {
        switch (*c) {
          case '&': uri += "&amp;"; break;
          case '<': uri += "&lt;"; break;
          case '"': uri += "&quot;"; break;
          default: uri += *c;
        }
      }
      // Each declaration starts with a space, so the result can be placed straight after an
      // element name in a start tag.
      declarations += prefixe.empty() ? " xmlns=\"" + uri + "\"" : " xmlns:" + prefixe + "=\"" + uri + "\"";
    }
  return declarations;
}

// Gathers everything about the signature without checking it cryptographically. A broken rule is
// reported in Refus rather than thrown; exceptions are kept for a node that is no element of a
// document and for library failures.
TSignatureXmlLue LireSignatureXml(const TNoeudXml& AElement) {
  InitialiserSignatureXml();
  TSignatureXmlLue lue;
  xmlNodePtr element = TAccesNoeudXml::Natif(AElement);
  if (element == nullptr || element->type != XML_ELEMENT_NODE || element->doc == nullptr)
    throw ErreurXml("Not an element of a document");
  // The whole document is walked, not just AElement, because "#id" is resolved across the
  // document.
  const bool identifiantsUniques =
      ParcourirDocumentSignatureXml(xmlDocGetRootElement(element->doc), lue.NombreSignaturesDocument);
  xmlNodePtr signature = EnfantDsig(element, "Signature");
  // Without a ds:Signature among the direct children, only the count is filled in. A signature
  // deeper in the element is counted but not read.
  if (signature == nullptr) return lue;
  lue.Signature = TAccesNoeudXml::Noeud(signature);
  if (xmlNodePtr methode = EnfantDsig(EnfantDsig(signature, "SignedInfo"), "SignatureMethod"))
    lue.MethodeSignature = AttributSansEspace(methode, "Algorithm");
  LireCertificatPorte(signature, lue);
  // The certificate and the method are already recorded at this point, so they are available for a
  // refused signature too. Duplicate identifiers take precedence over every other refusal.
  lue.Refus = identifiantsUniques ? VerifierFormeSignatureXml(element, signature)
                                  : TRefusSignatureXml::IdentifiantEnDouble;
  return lue;
}

TVerdictSignatureXml VerifierSignatureXml(const TNoeudXml& AElement, const TCertificatX509& ACertificat) {
  const TSignatureXmlLue lue = LireSignatureXml(AElement);
  if (lue.Refus != TRefusSignatureXml::Aucun) return TVerdictSignatureXml::Refusee;
  constexpr const char* kOperation = "XmlSecDSigCtxVerify";
  // The key comes from ACertificat, not from the certificate carried in the signature; comparing
  // the two is left to the caller. The pointer is borrowed, and CleSignatureXml takes its own
  // reference or throws if it is null.
  EVP_PKEY* publique = X509_get0_pubkey(X509DuCertificat(ACertificat));
  TContexteSignatureXml contexte = ContexteSignatureXml(CleSignatureXml(publique, kOperation), kOperation);
  xmlNodePtr element = TAccesNoeudXml::Natif(AElement);
  TCaptureErreursXml capture;
  // Must live until xmlSecDSigCtxVerify returns, otherwise "#id" finds nothing: these attributes
  // are not IDs to libxml2 by themselves.
  const TIdentifiantSignatureXml identifiant(element);
  // A negative answer means that processing broke down. A signature that was processed but does
  // not match returns normally and shows only in the status.
  if (xmlSecDSigCtxVerify(contexte.get(), TAccesNoeudXml::Natif(lue.Signature)) < 0)
    throw ErreurPlateforme(kOperation, NTE_BAD_DATA);
  if (contexte->status == xmlSecDSigStatusSucceeded) return TVerdictSignatureXml::Valide;
  // Tells a changed element from a wrong signature value: if a reference did not succeed, its
  // digest differs from the signed one; if none failed, the mismatch lies in SignedInfo, its value
  // or the key.
  const xmlSecSize references = xmlSecPtrListGetSize(&contexte->signedInfoReferences);
  for (xmlSecSize i = 0; i < references; ++i) {
    const auto* reference =
        static_cast<xmlSecDSigReferenceCtxPtr>(xmlSecPtrListGetItem(&contexte->signedInfoReferences, i));
    if (reference != nullptr && reference->status != xmlSecDSigStatusSucceeded)
      return TVerdictSignatureXml::DigestIncorrect;
  }
  return TVerdictSignatureXml::SignatureIncorrecte;
}

// Adds an unsigned ds:Signature as the last child of AElement and returns it for
// SignerSignatureXml. Its reference and transforms follow the rules of VerifierFormeSignatureXml,
// so that the finished signature can be read back here.
TNoeudXml PreparerSignatureXml(const TNoeudXml& AElement, bool ASha256) {
  InitialiserSignatureXml();
  xmlNodePtr element = TAccesNoeudXml::Natif(AElement);
  if (element == nullptr || element->type != XML_ELEMENT_NODE || element->doc == nullptr)
    throw ErreurXml("Not an element of a document");
  // Stays empty for a root without an identifier, which makes the reference cover the whole
  // document. Any other element needs an identifier, since nothing else could designate it.
  std::string uri;
  if (xmlAttrPtr identifiant = AttributIdentifiant(element))
    uri = "#" + ValeurAttribut(identifiant);
  else if (element != xmlDocGetRootElement(element->doc))
    throw ErreurXml("The signed element has no identifier");
  constexpr const char* kOperation = "XmlSecTmplSignatureCreate";
  xmlNodePtr signature = xmlSecTmplSignatureCreateNsPref(
      element->doc, xmlSecTransformExclC14NId,
      ASha256 ? xmlSecOpenSSLTransformRsaSha256Id : xmlSecOpenSSLTransformRsaSha1Id, nullptr, BAD_CAST "ds");
  if (signature == nullptr) throw ErreurPlateforme(kOperation, ERROR_NOT_ENOUGH_MEMORY);
  xmlAddChild(element, signature);
  xmlNodePtr reference = xmlSecTmplSignatureAddReference(
      signature, ASha256 ? xmlSecOpenSSLTransformSha256Id : xmlSecOpenSSLTransformSha1Id, nullptr, Xc(uri), nullptr);
  xmlNodePtr info = xmlSecTmplSignatureEnsureKeyInfo(signature, nullptr);
  // The order counts: the signature has to be taken out of the element before canonicalisation
  // turns the nodes into bytes.
  if (reference == nullptr || xmlSecTmplReferenceAddTransform(reference, xmlSecTransformEnvelopedId) == nullptr ||
      xmlSecTmplReferenceAddTransform(reference, xmlSecTransformExclC14NId) == nullptr || info == nullptr ||
      xmlSecTmplKeyInfoAddX509Data(info) == nullptr)
    throw ErreurPlateforme(kOperation, ERROR_NOT_ENOUGH_MEMORY);
  return TAccesNoeudXml::Noeud(signature);
}

// Computes the digest and the signature value and writes them into the template. Content must be
// final by then, as a later change to the signed element would no longer match its digest.
void SignerSignatureXml(const TNoeudXml& ASignature, const TCertificatX509& ACertificat) {
  InitialiserSignatureXml();
  constexpr const char* kOperation = "XmlSecDSigCtxSign";
  xmlNodePtr signature = TAccesNoeudXml::Natif(ASignature);
  // The parent is the signed element, whose identifier is registered below, so a detached
  // signature is refused.
  if (!EstElementDsig(signature, "Signature") || signature->parent == nullptr ||
      signature->parent->type != XML_ELEMENT_NODE)
    throw ErreurPlateforme(kOperation, ERROR_INVALID_PARAMETER);
  EVP_PKEY* privee = CleDuCertificat(ACertificat);
  if (privee == nullptr) throw ErreurPlateforme(kOperation, NTE_NO_KEY);
  TCleSignatureXml cle = CleSignatureXml(privee, kOperation);
  // Attaches the certificate to the key, from which the library fills the X509Data left empty in
  // the template.
  xmlSecKeyDataPtr x509 = xmlSecKeyEnsureData(cle.get(), xmlSecOpenSSLKeyDataX509Id);
  X509* certificat = X509DuCertificat(ACertificat);
  // The adoption below consumes a reference, so one is added for it and given back if the adoption
  // fails. The order of the test avoids adding one when there is no key data to receive it.
  if (x509 == nullptr || X509_up_ref(certificat) != 1) throw ErreurPlateforme(kOperation, ERROR_NOT_ENOUGH_MEMORY);
  if (xmlSecOpenSSLKeyDataX509AdoptCert(x509, certificat) < 0) {
    X509_free(certificat);
    throw ErreurPlateforme(kOperation, ERROR_NOT_ENOUGH_MEMORY);
  }
  TContexteSignatureXml contexte = ContexteSignatureXml(std::move(cle), kOperation);
  TCaptureErreursXml capture;
  const TIdentifiantSignatureXml identifiant(signature->parent);
  if (xmlSecDSigCtxSign(contexte.get(), signature) < 0) throw ErreurPlateforme(kOperation, NTE_BAD_DATA);
}

}  // namespace ql::platform
