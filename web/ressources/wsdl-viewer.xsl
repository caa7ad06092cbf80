<?xml version="1.0" encoding="UTF-8"?>
<!--
  The readable documentation page of a WSDL 1.1 document, as XHTML: each
  service with its ports (binding, SOAP version, address), the operations of
  each port's binding with their SOAP actions and their input, output and
  fault messages, then the messages with their parts. XSLT 1.0 without
  extension; it reads nothing but the document it is applied to.
  The page's meta element names the media type only (content="text/html"):
  whoever serves the page adds the charset it is sent in.
-->
<xsl:stylesheet version="1.0"
    xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
    xmlns="http://www.w3.org/1999/xhtml"
    xmlns:wsdl="http://schemas.xmlsoap.org/wsdl/"
    xmlns:soap="http://schemas.xmlsoap.org/wsdl/soap/"
    xmlns:soap12="http://schemas.xmlsoap.org/wsdl/soap12/"
    exclude-result-prefixes="wsdl soap soap12">

  <xsl:output method="xml" encoding="UTF-8" indent="yes" omit-xml-declaration="no"/>
  <xsl:strip-space elements="*"/>

  <xsl:key name="liaison" match="/wsdl:definitions/wsdl:binding" use="@name"/>
  <xsl:key name="typePort" match="/wsdl:definitions/wsdl:portType" use="@name"/>
  <xsl:key name="message" match="/wsdl:definitions/wsdl:message" use="@name"/>

  <!-- The local part of a qualified name ("tns:Nom" gives "Nom"). -->
  <xsl:template name="nom-local">
    <xsl:param name="nom"/>
    <xsl:choose>
      <xsl:when test="contains($nom, ':')"><xsl:value-of select="substring-after($nom, ':')"/></xsl:when>
      <xsl:otherwise><xsl:value-of select="$nom"/></xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <xsl:template match="/">
    <html>
      <head>
        <meta http-equiv="Content-Type" content="text/html"/>
        <title>
          <xsl:text>Description du service </xsl:text>
          <xsl:for-each select="wsdl:definitions/wsdl:service">
            <xsl:if test="position() &gt; 1"><xsl:text>, </xsl:text></xsl:if>
            <xsl:value-of select="@name"/>
          </xsl:for-each>
        </title>
        <style type="text/css">
          body { font-family: sans-serif; margin: 1em 2em; color: #222; }
          h1 { font-size: 1.5em; border-bottom: 2px solid #36c; }
          h2 { font-size: 1.25em; margin-top: 1.5em; color: #36c; }
          h3 { font-size: 1.05em; margin-bottom: 0.3em; }
          table { border-collapse: collapse; margin: 0.5em 0 1em 0; }
          th, td { border: 1px solid #bbb; padding: 0.2em 0.6em; text-align: left; vertical-align: top; }
          th { background: #eef2fa; }
          code { font-size: 0.95em; }
          .documentation { font-style: italic; }
        </style>
      </head>
      <body>
        <xsl:choose>
          <xsl:when test="wsdl:definitions"><xsl:apply-templates select="wsdl:definitions"/></xsl:when>
          <xsl:otherwise><p>Ce document n'est pas une description de service WSDL 1.1.</p></xsl:otherwise>
        </xsl:choose>
      </body>
    </html>
  </xsl:template>

  <xsl:template match="wsdl:definitions">
    <h1>
      <xsl:text>Description du service </xsl:text>
      <xsl:value-of select="@name"/>
    </h1>
    <p>
      <xsl:text>Espace de noms cible : </xsl:text>
      <code><xsl:value-of select="@targetNamespace"/></code>
    </p>
    <xsl:apply-templates select="wsdl:documentation"/>
    <h2>Services</h2>
    <xsl:apply-templates select="wsdl:service"/>
    <h2>Messages</h2>
    <xsl:apply-templates select="wsdl:message"/>
  </xsl:template>

  <xsl:template match="wsdl:documentation">
    <p class="documentation"><xsl:value-of select="."/></p>
  </xsl:template>

  <xsl:template match="wsdl:service">
    <h3>
      <xsl:text>Service </xsl:text>
      <xsl:value-of select="@name"/>
    </h3>
    <xsl:apply-templates select="wsdl:documentation"/>
    <xsl:apply-templates select="wsdl:port"/>
  </xsl:template>

  <xsl:template match="wsdl:port">
    <xsl:variable name="nomLiaison">
      <xsl:call-template name="nom-local"><xsl:with-param name="nom" select="@binding"/></xsl:call-template>
    </xsl:variable>
    <xsl:variable name="liaison" select="key('liaison', string($nomLiaison))"/>
    <table>
      <tr><th>Port</th><td><xsl:value-of select="@name"/></td></tr>
      <tr><th>Liaison</th><td><xsl:value-of select="$nomLiaison"/></td></tr>
      <tr>
        <th>Protocole</th>
        <td>
          <xsl:choose>
            <xsl:when test="soap12:address">SOAP 1.2</xsl:when>
            <xsl:when test="soap:address">SOAP 1.1</xsl:when>
            <xsl:otherwise>autre</xsl:otherwise>
          </xsl:choose>
        </td>
      </tr>
      <tr><th>Adresse</th><td><code><xsl:value-of select="soap12:address/@location | soap:address/@location"/></code></td></tr>
    </table>
    <xsl:if test="$liaison/wsdl:operation">
      <table>
        <tr>
          <th>Opération</th>
          <th>Action SOAP</th>
          <th>Message en entrée</th>
          <th>Message en sortie</th>
          <th>Fautes</th>
        </tr>
        <xsl:apply-templates select="$liaison/wsdl:operation">
          <xsl:with-param name="liaison" select="$liaison"/>
        </xsl:apply-templates>
      </table>
    </xsl:if>
  </xsl:template>

  <xsl:template match="wsdl:binding/wsdl:operation">
    <xsl:param name="liaison"/>
    <xsl:variable name="nomTypePort">
      <xsl:call-template name="nom-local"><xsl:with-param name="nom" select="$liaison/@type"/></xsl:call-template>
    </xsl:variable>
    <xsl:variable name="nomOperation" select="@name"/>
    <xsl:variable name="abstraite" select="key('typePort', string($nomTypePort))/wsdl:operation[@name = $nomOperation]"/>
    <tr>
      <td>
        <xsl:value-of select="@name"/>
        <xsl:apply-templates select="$abstraite/wsdl:documentation"/>
      </td>
      <td><code><xsl:value-of select="soap12:operation/@soapAction | soap:operation/@soapAction"/></code></td>
      <td><xsl:apply-templates select="$abstraite/wsdl:input" mode="lien"/></td>
      <td><xsl:apply-templates select="$abstraite/wsdl:output" mode="lien"/></td>
      <td><xsl:apply-templates select="$abstraite/wsdl:fault" mode="lien"/></td>
    </tr>
  </xsl:template>

  <!-- A link to the message an operation's input, output or fault names. -->
  <xsl:template match="wsdl:input | wsdl:output | wsdl:fault" mode="lien">
    <xsl:variable name="nomMessage">
      <xsl:call-template name="nom-local"><xsl:with-param name="nom" select="@message"/></xsl:call-template>
    </xsl:variable>
    <xsl:if test="position() &gt; 1"><br/></xsl:if>
    <a href="#message-{$nomMessage}"><xsl:value-of select="$nomMessage"/></a>
  </xsl:template>

  <xsl:template match="wsdl:message">
    <h3 id="message-{@name}">
      <xsl:text>Message </xsl:text>
      <xsl:value-of select="@name"/>
    </h3>
    <xsl:apply-templates select="wsdl:documentation"/>
    <table>
      <tr><th>Partie</th><th>Élément</th><th>Type</th></tr>
      <xsl:for-each select="wsdl:part">
        <tr>
          <td><xsl:value-of select="@name"/></td>
          <td><code><xsl:value-of select="@element"/></code></td>
          <td><code><xsl:value-of select="@type"/></code></td>
        </tr>
      </xsl:for-each>
    </table>
  </xsl:template>

</xsl:stylesheet>
