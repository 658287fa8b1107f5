x1/*a*/y 0x1F/*b
*/ 1./*c*/2 .../*d*/e
s = "/*" + 'it\'s /*' + "open /*
q = a//*not a block
r /= 2/*e*/; é/*f*/é #/*g*/@
t = "\\"/*h
*/ u
