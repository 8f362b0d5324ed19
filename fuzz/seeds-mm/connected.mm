
<map version="freeplane 1.9.13">
<node TEXT="A" ID="ID_1" COLOR="#000000" BACKGROUND_COLOR="#ffffff" STYLE="bubble" BORDER_COLOR_LIKE_EDGE="false" BORDER_COLOR="#000000">
<font NAME="Tahoma" SIZE="8" BOLD="false" ITALIC="false"/>
<node TEXT="Größe" ID="ID_2" COLOR="#000000" BACKGROUND_COLOR="#ffffff" STYLE="bubble" BORDER_COLOR_LIKE_EDGE="false" BORDER_COLOR="#000000">
<font NAME="Arial" SIZE="12" BOLD="true" ITALIC="true"/>
<arrowlink DESTINATION="ID_3" STARTARROW="DEFAULT" ENDARROW="DEFAULT"/>
</node>
<node TEXT="" ID="ID_3" COLOR="#000000" BACKGROUND_COLOR="#ffffff" STYLE="bubble" BORDER_COLOR_LIKE_EDGE="false" BORDER_COLOR="#000000" ORDANIX_HEADS="none">
<font NAME="Tahoma" SIZE="8" BOLD="false" ITALIC="false"/>
</node>
</node>
</map>
