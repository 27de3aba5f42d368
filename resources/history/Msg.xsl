<?xml version="1.0" encoding="UTF-8"?>
<!-- Renders a message history file: one block per message, newest last, with a reply link
     (userid= sender, title= title) and, when a file is attached, a download link
     (lid= stored name, fid= file name). The viewer intercepts both links; their characters
     beyond ASCII arrive percent-encoded as UTF-8. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:output method="html" encoding="UTF-8" indent="yes"/>

  <xsl:template match="/">
    <html>
      <head>
        <meta http-equiv="Content-Type" content="text/html; charset=UTF-8"/>
        <style type="text/css">
          body { font-family: 宋体, sans-serif; font-size: 9pt; }
          div.message { border-bottom: 1px solid #c0c0c0; padding: 4px 0; }
          span.sender { color: #0000a0; font-weight: bold; }
          span.when { color: #808080; }
          div.text { margin: 2px 0 2px 12px; white-space: pre-wrap; }
        </style>
      </head>
      <body>
        <xsl:apply-templates select="Log/Message"/>
      </body>
    </html>
  </xsl:template>

  <xsl:template match="Message">
    <xsl:variable name="sender" select="From/User/@FriendlyName"/>
    <xsl:variable name="title" select="To/User/@FriendlyName"/>
    <xsl:variable name="stored" select="Filename/User/@FriendlyName"/>
    <xsl:variable name="name" select="Truefilename/User/@FriendlyName"/>
    <div class="message">
      <span class="sender"><xsl:value-of select="$sender"/></span>
      <xsl:text> </xsl:text>
      <span class="when"><xsl:value-of select="@Date"/><xsl:text> </xsl:text><xsl:value-of select="@Time"/></span>
      <xsl:text> </xsl:text>
      <a href="reply:userid={$sender}title={$title}"><xsl:value-of select="$title"/></a>
      <div class="text" style="{Text/@Style}"><xsl:value-of select="Text"/></div>
      <xsl:if test="string($stored) != ''">
        <a href="download:lid={$stored}fid={$name}"><xsl:value-of select="$name"/></a>
      </xsl:if>
    </div>
  </xsl:template>
</xsl:stylesheet>
